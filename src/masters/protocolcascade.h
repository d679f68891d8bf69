#pragma once

namespace molvar {

class DataModule;
class TableComponent;

// Deleting a protocol deletes its material lines (`protocolosl.DB`, the
// lines whose `Codigop` is the protocol's `codigo`) with it. Without this,
// the next protocol, which takes the freed code (last code + 1), would show
// the deleted one's lines.
//
// The lines go in the before-delete step of the protocol component, which
// TableComponent::remove() runs inside the transaction of the delete: the
// header and its lines are deleted together or not at all, whichever
// window (whichever cursor of `proto`) deletes the protocol.
class ProtocolCascade
{
public:
    // Adds the step to every cursor of the module's `proto` component, after
    // its other before-delete steps.
    static void install(DataModule &module);

    // The step itself: deletes the lines of `protocols`' current record.
    // It opens no transaction of its own beyond the nested one of each
    // line: the caller's transaction decides.
    static void deleteLinesOf(TableComponent &protocols);
};

} // namespace molvar
