#pragma once

namespace molvar {

// Registers the delivery-note windows: the list "Tbrwalbaran" and the note
// editor "Tdlgalb" (opened by the patient editor through the registry).
class NoteWindows
{
public:
    static void registerAll();
};

} // namespace molvar
