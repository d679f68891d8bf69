/*
 * Opens a read-only session on the database of the company that is open, at the location the
 * workspace gives for its code, with default limits; with no company open it throws DatabaseError
 * instead.
 */
#include "insightsession.h"

#include "companysession.h"
#include "databaseerror.h"
#include "readonlysession.h"
#include "tdm1.h"

namespace molvar {

std::unique_ptr<ReadOnlySession> InsightSession::open(const CompanySession &session)
{
    if (!session.company())
        throw DatabaseError(OtherError, QStringLiteral("No hay ninguna empresa abierta."));
    const Workspace &ws = session.workspace();
    return std::make_unique<ReadOnlySession>(ws.engine(), DatabaseKind::Company,
                                             ws.companyLocation(session.company()->companyCode()),
                                             ReadOnlySession::Limits{});
}

} // namespace molvar
