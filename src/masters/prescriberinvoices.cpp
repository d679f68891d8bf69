/*
 * Keeps one component on the invoice headers, ranged on a single prescriber, and finds the invoice
 * template named in the parameters.
 */
#include "prescriberinvoices.h"

#include "componentcatalog.h"
#include "datamodule.h"
#include "tablecomponent.h"

#include <QDir>

namespace molvar {

PrescriberInvoices::PrescriberInvoices(DataModule &module)
{
    // The invoice header's declaration ordered by prescriber, which the
    // schema gives an index of its own.
    m_def = *ComponentCatalog::instance().component(QStringLiteral("prescripfra"));
    m_table = std::make_unique<TableComponent>(module.database(), m_def);
    // The range is set before open with m_prescriber's current value. setPrescriber later moves it
    // to one code, with low and high equal.
    m_table->setRange({m_prescriber}, {m_prescriber});
    m_table->open();
}

PrescriberInvoices::~PrescriberInvoices() = default;

void PrescriberInvoices::setPrescriber(double code)
{
    m_prescriber = code;
    m_table->setRange({code}, {code});
}

QString PrescriberInvoices::templateFile(DataModule &module, const QString &programFolder)
{
    TableComponent parameters(module.database(), QStringLiteral("parametros"));
    parameters.open();
    parameters.first();
    // Plantilla1 of the first parameters record, trimmed. An empty table or a blank field returns
    // an empty path rather than the bare REPORT folder.
    const QString name = parameters.isEmpty() ? QString() : parameters.asString(QStringLiteral("Plantilla1")).trimmed();
    if (name.isEmpty())
        return QString();
    // The path is program folder + REPORT/ + name, the same form PatientPrints builds.
    return QDir(programFolder).filePath(QStringLiteral("REPORT/") + name);
}

QString PrescriberInvoices::noTemplateMessage()
{
    return QStringLiteral(" No hay ninguna plantilla definida ");
}

} // namespace molvar
