#pragma once

namespace molvar {

class TableComponent;

// "Nuevo" of the patients' lookup list: a new patient lives, until told
// otherwise, where the company does.
class PatientDefaults
{
public:
    // Appends to `patients` (left in insert state, no code proposed) with
    // Provincia and Poblacion preset from the company's PROVINCIA and
    // POBLACION (the current record of `parameters`; nothing preset when
    // the company has no parameters yet).
    static void appendNew(TableComponent &patients, TableComponent &parameters);
};

} // namespace molvar
