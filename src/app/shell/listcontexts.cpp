/*
 * Builds the context a list window opens with, around either the open company's data module or the
 * session's global module. Both kinds take the work folder from the environment and use the
 * session workspace's root as the program folder.
 */
#include "listcontexts.h"

#include "companysession.h"
#include "databaseerror.h"
#include "tdm1.h"
#include "tdm2.h"
#include "workfolder.h"

namespace molvar {

namespace {

ListWindowContext contextOf(CompanySession &session, DataModule *module)
{
    ListWindowContext context;
    context.module = module;
    context.workFolder = WorkFolder::fromEnvironment().path();
    context.programFolder = session.workspace().folder().root();
    return context;
}

} // namespace

ListWindowContext ListContexts::company(CompanySession &session)
{
    // With no company open the module would be null, so this throws instead of returning a context
    // with no module.
    if (!session.company())
        throw DatabaseError(0, QStringLiteral("No hay ninguna empresa abierta."));
    return contextOf(session, session.company());
}

ListWindowContext ListContexts::global(CompanySession &session)
{
    return contextOf(session, &session.globals());
}

} // namespace molvar
