/*
 * Hooks a before-delete step onto each cursor of `proto` that deletes the protocol's lines through
 * a view of its own, ranged to the protocol's code.
 */
#include "protocolcascade.h"

#include "datamodule.h"
#include "tablecomponent.h"

namespace molvar {

void ProtocolCascade::install(DataModule &module)
{
    module.addCursorSetup(QStringLiteral("proto"),
                          [](TableComponent &protocols) { protocols.addBeforeDelete(&ProtocolCascade::deleteLinesOf); });
}

void ProtocolCascade::deleteLinesOf(TableComponent &protocols)
{
    const double code = protocols.asFloat(QStringLiteral("codigo"));
    TableComponent lines(protocols.database(), QStringLiteral("protocolosl"));
    lines.setOrderFields({QStringLiteral("Codigop")});
    lines.setRange({code}, {code});
    lines.open();
    // Always deletes the first remaining line, until the range is empty.
    while (!lines.isEmpty()) {
        lines.first();
        lines.remove();
    }
}

} // namespace molvar
