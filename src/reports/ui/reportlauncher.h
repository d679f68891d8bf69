#pragma once

#include "reportdocument.h"
#include "reportrun.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace molvar {

class CompanySession;
class ReportPreview;
class ReadOnlySession;

// How the report windows run a report file over the current company: the
// wait window while it is prepared (closed on every path), the run on a
// read-only session of the company, and what went wrong told through the
// prompt service ("Aviso"), then the preview.
class ReportLauncher
{
public:
    // What a body without records does when the options require rows:
    // "No hay información" told, or nothing said (the lists).
    enum class WhenEmpty { Tell, Quiet };

    // The document, or nothing when the run was refused or cancelled (the
    // user has been told).
    static std::optional<ReportDocument> run(CompanySession &session, const ReportRun::Request &request,
                                             const ReportRun::Options &options, QWidget *parent,
                                             WhenEmpty whenEmpty = WhenEmpty::Tell);

    // Runs and previews; the list printer of molvar.ini is what the
    // preview proposes. True when the preview was shown.
    static bool preview(CompanySession &session, const ReportRun::Request &request, const ReportRun::Options &options,
                        QWidget *parent, WhenEmpty whenEmpty = WhenEmpty::Tell);

    // Runs and previews a report over the user's work tables in
    // `workDatabaseFile` (the loan schedule) instead of the company.
    static bool previewWorkTables(CompanySession &session, const QString &workDatabaseFile,
                                  const ReportRun::Request &request, QWidget *parent);

    // Tests take the user's place at the preview: the hook gets it instead
    // of its modal run. An empty hook restores the modal run.
    using PreviewHook = std::function<void(ReportPreview &preview)>;
    static PreviewHook setPreviewHook(PreviewHook hook);

private:
    static std::optional<ReportDocument> runOn(const std::function<ReadOnlySession *()> &reader,
                                               const ReportRun::Request &request, const ReportRun::Options &options,
                                               QWidget *parent, WhenEmpty whenEmpty);
    static bool show(CompanySession &session, std::optional<ReportDocument> document, QWidget *parent);
};

} // namespace molvar
