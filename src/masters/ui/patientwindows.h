#pragma once

namespace molvar {

// Registers the patient windows with the main window's registry.
class PatientWindows
{
public:
    static void registerAll();
};

} // namespace molvar
