#pragma once

namespace molvar {

class NoteWindows
{
public:
    static void registerAll();
};

} // namespace molvar
