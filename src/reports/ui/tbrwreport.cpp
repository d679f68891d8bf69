/*
 * Builds the report catalogue window as a LookupWindowDef run by Tbrwstd and adds three toolbar
 * commands. The declaration's new and edit commands go through design, which runs the designer and
 * catalogues the saved file through ReportCatalog::store. Its delete command asks for confirmation
 * and calls ReportCatalog::remove. The toolbar commands preview the current report, open Tdlgdinf
 * on its file and title, or rebuild the catalogue from the report folder and reload the grid.
 * currentFile reads the current record's "Informe" field and returns an empty name when there is
 * no record.
 */
#include "tbrwreport.h"

#include "companysession.h"
#include "database.h"
#include "databaseerror.h"
#include "listcontexts.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "reportcatalog.h"
#include "reportdesigner.h"
#include "reporterror.h"
#include "reportlauncher.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tdlgdinf.h"
#include "tdm2.h"
#include "workspace.h"

#include <QAction>
#include <QDir>
#include <QToolBar>

namespace molvar {

namespace {

// All warnings here share the "Aviso" title and the warning icon.
void tell(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Aviso"), text, PromptService::Icon::Warning);
}

// Opens the designer on `file` (a new report when empty) and catalogues
// the file it saved, added or with its title refreshed.
void design(CompanySession &session, const QString &file, QWidget *window)
{
    ReportDesigner designer(session, file, window);
    ModalRunner::run(designer);
    if (designer.savedFile().isEmpty())
        return;
    // Only ReportError is caught and shown; any other exception leaves this function.
    try {
        ReportCatalog::store(session.globals().database(), session.workspace().folder().reportFolder(),
                             designer.savedFile());
    } catch (const ReportError &e) {
        tell(e.message());
    }
}

} // namespace

LookupWindowDef Tbrwreport::declaration(CompanySession &session)
{
    // These field names key the columns and the orders, and the commands read the same names back
    // from the table.
    const QString file = QStringLiteral("Informe");
    const QString title = QStringLiteral("Titulo");
    LookupWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwreport");
    s.caption = QStringLiteral("Generador de Informes");
    s.component = QStringLiteral("listados");
    s.columns = {
        {title, QStringLiteral("Titulo"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
        {file, QStringLiteral("Informe"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
    };
    // The second order uses the "title" index; startOrder 1 selects it, counting orders from 0.
    s.orders = {
        {QStringLiteral("Informe"), {}, {}, file},
        {QStringLiteral("Título"), QStringLiteral("title"), {}, title},
    };
    s.startOrder = 1;
    // In selection mode the record's "Informe" field is handed back as a template choice.
    s.selection = ListSelection{SelectionValues::Kind::Template, file, {}};
    // The commands capture the session by reference, so it must outlive this window.
    s.commands.newRecord = [&session](TableComponent &, QWidget *window) { design(session, QString(), window); };
    s.commands.editRecord = [&session](TableComponent &table, QWidget *window) {
        design(session, table.value(QStringLiteral("Informe")).toString(), window);
    };
    s.commands.deleteRecord = [&session](TableComponent &table, QWidget *) {
        // Nothing is removed unless the user confirms.
        if (!StandardQuestions::confirmDelete())
            return;
        // Nothing is said when the file cannot be deleted: the entry stays.
        ReportCatalog::remove(session.globals().database(), session.workspace().folder().reportFolder(),
                              table.value(QStringLiteral("Informe")).toString());
    };
    return s;
}

Tbrwreport::Tbrwreport(CompanySession &session, bool selectionMode, QWidget *parent)
    : Tbrwstd(declaration(session), ListContexts::global(session), selectionMode, parent)
    , m_session(session)
{
    // toolBar is the bar that Tbrwstd provides, and these actions are added to it.
    QToolBar *bar = toolBar();
    connect(bar->addAction(QStringLiteral("Vista previa informe")), &QAction::triggered, this,
            &Tbrwreport::previewCurrent);
    connect(bar->addAction(QStringLiteral("Pasar a informes definidos")), &QAction::triggered, this,
            &Tbrwreport::fileUnderTree);
    connect(bar->addAction(QStringLiteral("Procesar carpeta informe")), &QAction::triggered, this,
            &Tbrwreport::rebuild);
}

QString Tbrwreport::currentFile()
{
    // Without a current record the name is empty; previewCurrent reports that with noReportMessage
    // and fileUnderTree just returns.
    if (!hasCurrentRecord())
        return QString();
    return table().value(QStringLiteral("Informe")).toString();
}

void Tbrwreport::previewCurrent()
{
    const QString file = currentFile();
    if (file.isEmpty()) {
        tell(noReportMessage());
        return;
    }
    ReportRun::Request request;
    request.path = QDir(m_session.workspace().folder().reportFolder()).filePath(file);
    ReportLauncher::preview(m_session, request, ReportRun::Options{}, this);
}

void Tbrwreport::fileUnderTree()
{
    const QString file = currentFile();
    if (file.isEmpty())
        return;
    // The dialog gets the current record's file name and its title.
    Tdlgdinf dialog(m_session.globals().database(), file, table().value(QStringLiteral("Titulo")).toString(), this);
    ModalRunner::run(dialog);
}

void Tbrwreport::rebuild()
{
    // A ReportError is shown as a warning text and a DatabaseError through showError; either way
    // the reload and the finished message are skipped.
    try {
        ReportCatalog::rebuild(m_session.globals().database(), m_session.workspace().folder().reportFolder());
    } catch (const ReportError &e) {
        tell(e.message());
        return;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    // The grid is reloaded before the message, so it already shows the rebuilt catalogue.
    reloadGrid();
    PromptService::instance().showMessage(QStringLiteral("Información"), ReportCatalog::finishedMessage(),
                                          PromptService::Icon::Information);
}

} // namespace molvar
