#pragma once

#include "listwindowspec.h"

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
    static ListWindowSpec materials(CompanySession &session);
    static ListWindowSpec batchTypes();
    static ListWindowSpec protocols(CompanySession &session);
    static ListWindowSpec prescribers(CompanySession &session);
};

} // namespace molvar
