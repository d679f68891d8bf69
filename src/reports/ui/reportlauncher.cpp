/*
 * Runs a report on a read-only database session behind a wait window, then hands the document to a
 * modal preview. run() and previewWorkTables() differ only in the session they open. They pass it
 * to runOn() as a factory, so the session is opened inside the wait window's lifetime. The session
 * is held in the caller's unique_ptr, so it outlives the run. Failures are collected while the
 * wait window is up and told only after it closes. A process-wide hook lets tests take the place
 * of the preview's modal loop.
 */
#include "reportlauncher.h"

#include "companysession.h"
#include "databaseerror.h"
#include "promptservice.h"
#include "readonlysession.h"
#include "reporterror.h"
#include "reportpreview.h"
#include "tdm1.h"
#include "waitwindow.h"
#include "workspace.h"

#include <memory>

namespace molvar {

namespace {

ReportLauncher::PreviewHook &previewHook()
{
    // A function-local static, created on first use and empty by default; empty means the modal
    // run.
    static ReportLauncher::PreviewHook hook;
    return hook;
}

void tell(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Aviso"), text, PromptService::Icon::Warning);
}

} // namespace

std::optional<ReportDocument> ReportLauncher::run(CompanySession &session, const ReportRun::Request &request,
                                                  const ReportRun::Options &options, QWidget *parent,
                                                  WhenEmpty whenEmpty)
{
    if (!session.company()) {
        tell(QStringLiteral("No hay ninguna empresa abierta."));
        return std::nullopt;
    }
    // Declared outside the lambda, so the session outlives the factory call that returns its raw
    // pointer and lasts until this function returns.
    std::unique_ptr<ReadOnlySession> reader;
    return runOn(
        [&]() {
            reader = std::make_unique<ReadOnlySession>(
                session.workspace().engine(), DatabaseKind::Company,
                session.workspace().companyLocation(session.company()->companyCode()), ReadOnlySession::Limits{});
            return reader.get();
        },
        request, options, parent, whenEmpty);
}

std::optional<ReportDocument> ReportLauncher::runOn(const std::function<ReadOnlySession *()> &reader,
                                                    const ReportRun::Request &request,
                                                    const ReportRun::Options &options, QWidget *parent,
                                                    WhenEmpty whenEmpty)
{
    QString failure;
    std::optional<ReportDocument> document;
    {
        // Closed at the end of this scope, before any message.
        WaitWindow wait(WaitWindow::preparingText(), parent);
        ReportRun::Options withProgress = options;
        // Each progress report goes to the wait window first. The run goes on only if the window
        // was not cancelled and the caller's own callback, if any, also agrees. Once the window
        // reports a cancel, the caller's callback is not called. The callback is copied into the
        // lambda, so the caller's options are left untouched.
        withProgress.progress = [&wait, given = options.progress](qsizetype done, qsizetype total) {
            return wait.progress(done, total) && (!given || given(done, total));
        };
        try {
            // The factory is called here, inside the try and the wait window's scope, so the
            // session opens while the window shows.
            document = ReportRun::run(*reader(), request, withProgress);
        } catch (const ReportError &e) {
            // A cancel was the user's own doing: nothing to tell.
            if (!wait.cancelled())
                failure = e.message();
        } catch (const DatabaseError &e) {
            failure = e.message();
        }
    }
    // A message is told only when the run gave no document. With Quiet, only the no-data message
    // is suppressed; any other failure is still told.
    if (!document && !failure.isEmpty()
        && !(whenEmpty == WhenEmpty::Quiet && failure == ReportRun::noDataMessage()))
        tell(failure);
    return document;
}

bool ReportLauncher::preview(CompanySession &session, const ReportRun::Request &request,
                             const ReportRun::Options &options, QWidget *parent, WhenEmpty whenEmpty)
{
    return show(session, run(session, request, options, parent, whenEmpty), parent);
}

bool ReportLauncher::previewWorkTables(CompanySession &session, const QString &workDatabaseFile,
                                       const ReportRun::Request &request, QWidget *parent)
{
    std::unique_ptr<ReadOnlySession> reader;
    return show(session,
                runOn(
                    [&]() {
                        // The work tables are always an SQLite file of the user's.
                        reader = std::make_unique<ReadOnlySession>(EngineConfig(), DatabaseKind::Work,
                                                                   workDatabaseFile, ReadOnlySession::Limits{});
                        return reader.get();
                    },
                    request, ReportRun::Options{}, parent, WhenEmpty::Tell),
                parent);
}

bool ReportLauncher::show(CompanySession &session, std::optional<ReportDocument> document, QWidget *parent)
{
    if (!document)
        return false;
    // The title is copied first because the document is moved into the preview on the next line.
    const QString title = document->title;
    ReportPreview preview(std::move(*document), title, parent);
    // The list printer replaces the document's printer only when its name is not empty. The copies
    // become 1 whatever the document asked for.
    preview.setPrinter(session.printing().listPrinter, 1);
    preview.setExportFolder(session.workspace().folder().exportFolder());
    if (previewHook())
        previewHook()(preview);
    else
        preview.exec();
    // True once the preview was handed to the hook or closed, whatever the user did in it.
    return true;
}

ReportLauncher::PreviewHook ReportLauncher::setPreviewHook(PreviewHook hook)
{
    // Returns the hook it replaces, so a test can put it back.
    return std::exchange(previewHook(), std::move(hook));
}

} // namespace molvar
