#pragma once

#include "listwindowdef.h"

namespace molvar {

class CompanySession;

// The grid list windows of the traceability tables, declared as data:
// materials "Tbrwclotes", batch types "Tbrwtipolotes", protocols
// "Tbrwproto" and prescribers "Tbrwprescrip". "Añadir" gives the new record
// the last code + 1 (1 on an empty table); the word search runs over the
// description (materials, batch types) or the name (protocols,
// prescribers).
//
// Materials hand back their code (SelectionValues::Kind::Material),
// prescribers, batch types and protocols their code and name
// (Kind::Prescriber, Kind::BatchType, Kind::Protocol).
class MaterialLists
{
public:
    static ListWindowDef materials(CompanySession &session);
    static ListWindowDef batchTypes();
    static ListWindowDef protocols(CompanySession &session);
    static ListWindowDef prescribers(CompanySession &session);
};

} // namespace molvar
