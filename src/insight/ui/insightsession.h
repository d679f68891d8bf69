#pragma once

#include <memory>

namespace molvar {

class CompanySession;
class ReadOnlySession;

// The read-only session on the current company that the windows of this
// folder read through (the path of the report queries and `molvar-admin
// sql`). Throws DatabaseError when no company is open.
class InsightSession
{
public:
    static std::unique_ptr<ReadOnlySession> open(const CompanySession &session);

    InsightSession() = delete;
};

} // namespace molvar
