#pragma once

namespace molvar {

class Database;

// The reference data a new installation starts with: the Spanish
// provinces (code, name and community) of the global provinces table, which
// the province drop-downs of the editors and the provinces window show.
class ReferenceData
{
public:
    // Fills the provinces when the table is empty, in one transaction, and
    // returns the number written (0 when it already had rows: the lab's own
    // provinces are never touched).
    static int fillProvinces(Database &global);
};

} // namespace molvar
