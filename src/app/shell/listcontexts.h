#pragma once

#include "listwindowcontext.h"

namespace molvar {

class CompanySession;

// The context a list window of the program opens in: the current
// company's module (or the global one), the user's work folder and the
// program (data) folder of the session.
class ListContexts
{
public:
    // Throws DatabaseError when no company is open.
    static ListWindowContext company(CompanySession &session);
    static ListWindowContext global(CompanySession &session);
};

} // namespace molvar
