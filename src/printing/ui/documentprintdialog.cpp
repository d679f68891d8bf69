/*
 * Builds the shared print window from a PrintDialogDef and a loaded PrintedDocument, then runs its
 * three commands. open() fills an empty catalogue and loads the document before constructing the
 * dialog, so an unreadable document never shows a window. print(), preview() and sendByEmail() all
 * go through render(). render() assigns a declaration's number, lays out the chosen template on a
 * fresh read-only session and reports its own failures. The commands then differ only in what they
 * do with the pages, following the definition's Copies and Recipient rules.
 */
#include "documentprintdialog.h"

#include "companysession.h"
#include "database.h"
#include "databaseerror.h"
#include "declarationnumber.h"
#include "documentmail.h"
#include "documentrenderer.h"
#include "mailsender.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "readonlysession.h"
#include "reportdocument.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportpdf.h"
#include "reportpreview.h"
#include "reportprinter.h"
#include "startertemplates.h"
#include "tdlgmail.h"
#include "tdm1.h"
#include "templatecatalog.h"
#include "workfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace molvar {

namespace {

void sayError(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Error"), text, PromptService::Icon::Error);
}

} // namespace

DocumentPrintDialog::DocumentPrintDialog(CompanySession &session, const PrintDialogDef &definition, PrintedDocument document,
                                         QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_definition(definition)
    , m_document(std::move(document))
{
    setObjectName(m_definition.className);
    setWindowTitle(m_definition.caption);

    Database &db = session.company()->database();
    // The list is read once, at construction. preselect() gives -1 only for an empty list, which
    // leaves the grid without a current row, and then every command stops at render().
    m_templates = TemplateCatalog::ofKind(db, m_document.templateKind());
    const qsizetype chosen =
        TemplateCatalog::preselect(m_templates, TemplateCatalog::parameterValue(db, m_document.defaultParameter()));

    auto *group = new QGroupBox(QStringLiteral("Seleccione Plantilla"), this);
    // Row i of the grid is entry i of m_templates, and currentTemplate() relies on that.
    m_grid = new QTableWidget(int(m_templates.size()), 1, group);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Nombre")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < m_templates.size(); ++i)
        m_grid->setItem(i, 0, new QTableWidgetItem(m_templates.at(i).name));
    if (chosen >= 0)
        m_grid->setCurrentCell(int(chosen), 0);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);

    m_copies = new QSpinBox(this);
    m_copies->setRange(1, 999);
    m_copies->setValue(1);
    auto *copiesLabel = new QLabel(QStringLiteral("Copias"), this);
    copiesLabel->setBuddy(m_copies);

    m_print = new QPushButton(QStringLiteral("Imprimir"), this);
    m_preview = new QPushButton(QStringLiteral("Vista Previa"), this);
    m_mail = new QPushButton(QStringLiteral("Enviar por email"), this);
    m_close = new QPushButton(QStringLiteral("Cerrar"), this);
    // When the button is shown but the recipient is None, clicking it does nothing, because
    // sendByEmail() returns at once.
    m_mail->setVisible(m_definition.emailShown);
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });
    connect(m_mail, &QPushButton::clicked, this, [this] { sendByEmail(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(copiesLabel);
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_preview);
    buttons->addWidget(m_mail);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(copiesRow);
    layout->addLayout(buttons);
    resize(460, 340);
}

DocumentPrintDialog::~DocumentPrintDialog() = default;

void DocumentPrintDialog::open(CompanySession &session, const QString &className, const QString &series, double number,
                               QWidget *parent)
{
    // Without an open company nothing is said and nothing opens.
    Tdm1 *company = session.company();
    if (!company)
        return;
    // An unknown class name throws std::out_of_range here, and nothing in this method catches it.
    const PrintDialogDef &definition = PrintDialogs::byName(className);
    PrintedDocument document;
    try {
        // A DatabaseError from filling the catalogue is swallowed so the document is still loaded.
        // A DatabaseError from load() reaches the outer handler, which shows it and returns.
        try {
            StarterTemplates::fillCatalogue(company->database());
        } catch (const DatabaseError &) {
            // Another workstation filled it meanwhile.
        }
        document = PrintedDocument::load(company->database(), definition.kind, series, number);
    } catch (const DatabaseError &e) {
        sayError(e.message());
        return;
    }
    DocumentPrintDialog dialog(session, definition, document, parent);
    ModalRunner::run(dialog);
}

void DocumentPrintDialog::previewFile(CompanySession &session, const QString &file, const PrintedDocument &document,
                                      QWidget *parent)
{
    const Workspace &ws = session.workspace();
    try {
        // Uses the file name exactly as given, resolved in the report folder, and assigns no
        // declaration number. The preview's title is the name without its extension: "factura.qr2"
        // gives "factura".
        ReadOnlySession reader(ws.engine(), DatabaseKind::Company, ws.companyLocation(session.company()->companyCode()),
                               ReadOnlySession::Limits{});
        ReportDocument pages = DocumentRenderer::render(reader, ReportFile::resolve(ws.folder().reportFolder(), file),
                                                        document.reportParameters());
        ReportPreview view(std::move(pages), QFileInfo(file).completeBaseName(), parent);
        view.setExportFolder(WorkFolder::fromEnvironment().path());
        ModalRunner::run(view);
    } catch (const ReportError &e) {
        sayError(e.message());
    } catch (const DatabaseError &e) {
        sayError(e.message());
    }
}

int DocumentPrintDialog::currentTemplate() const
{
    const int row = m_grid->currentRow();
    // Also rejects a current row beyond the list, giving -1.
    return row >= 0 && row < m_templates.size() ? row : -1;
}

QString DocumentPrintDialog::printerName() const
{
    // The documents printer comes from the session's invoicePrinter setting, and only Repeat and
    // PrinterCopies use it.
    return m_session.printing().invoicePrinter;
}

bool DocumentPrintDialog::render(ReportDocument &out)
{
    const int chosen = currentTemplate();
    if (chosen < 0)
        return false;
    try {
        Database &db = m_session.company()->database();
        // The number is assigned before reportParameters() is read below, so that the template
        // receives it.
        if (PrintKinds::isDeclaration(m_document.kind))
            DeclarationNumber::assign(db, m_document);
        const Workspace &ws = m_session.workspace();
        const QString path = TemplateCatalog::filePath(ws.folder().reportFolder(), m_templates.at(chosen));
        ReadOnlySession session(ws.engine(), DatabaseKind::Company, ws.companyLocation(m_session.company()->companyCode()),
                                ReadOnlySession::Limits{});
        out = DocumentRenderer::render(session, path, m_document.reportParameters());
        return true;
    } catch (const ReportError &e) {
        sayError(e.message());
    } catch (const DatabaseError &e) {
        sayError(e.message());
    }
    return false;
}

bool DocumentPrintDialog::print()
{
    ReportDocument document;
    if (!render(document))
        return false;
    const int copies = m_copies->value();
    // Once prints one copy on the template's own printer. Repeat sends separate one-copy jobs and
    // stops at the first failure: with 3 copies and the second job failing, two jobs are tried and
    // false is returned. PrinterCopies sends one job with the count, and TemplateOwn uses the
    // template's own printer and copies.
    switch (m_definition.copies) {
    case PrintDialogDef::Copies::Once:
        return ReportPrinter::print(document, document.printerName, 1, this);
    case PrintDialogDef::Copies::Repeat: {
        bool printed = true;
        for (int i = 0; i < copies && printed; ++i)
            printed = ReportPrinter::print(document, printerName(), 1, this);
        return printed;
    }
    case PrintDialogDef::Copies::PrinterCopies:
        return ReportPrinter::print(document, printerName(), copies, this);
    case PrintDialogDef::Copies::TemplateOwn:
        return ReportPrinter::print(document, document.printerName, document.copies, this);
    }
    return false;
}

bool DocumentPrintDialog::preview()
{
    ReportDocument document;
    if (!render(document))
        return false;
    // Applies the same printer and copies as print(), except that Repeat is handed the copy count
    // like PrinterCopies.
    const bool documentsPrinter = m_definition.copies == PrintDialogDef::Copies::Repeat
                               || m_definition.copies == PrintDialogDef::Copies::PrinterCopies;
    const QString printer = documentsPrinter ? printerName() : document.printerName;
    const int copies = m_definition.copies == PrintDialogDef::Copies::Once ? 1
                     : m_definition.copies == PrintDialogDef::Copies::TemplateOwn ? document.copies
                                                                                  : m_copies->value();
    ReportPreview view(std::move(document), m_definition.caption, this);
    view.setPrinter(printer, copies);
    view.setExportFolder(WorkFolder::fromEnvironment().path());
    ModalRunner::run(view);
    return true;
}

QString DocumentPrintDialog::sendByEmail()
{
    // Returns before render(), so a dialog without a recipient never assigns a declaration number.
    if (m_definition.recipient == PrintDialogDef::Recipient::None)
        return QString();
    ReportDocument document;
    if (!render(document))
        return QString();
    const WorkFolder work = WorkFolder::fromEnvironment();
    // The file name depends only on the document, so sending the same document again replaces the
    // earlier PDF.
    const QString path = QDir(work.path()).filePath(m_document.pdfFileName());
    try {
        QDir().mkpath(work.path());
        ReportPdf::write(document, path);
    } catch (const ReportError &e) {
        sayError(e.message());
        return QString();
    }
    const DocumentMail mail = DocumentMail::prepare(m_session.company()->database(), m_definition, m_document);
    // A missing address only raises a warning; the mail window still opens with whatever was
    // prepared.
    if (!mail.missingMessage.isEmpty())
        PromptService::instance().showMessage(QStringLiteral("Atención"), mail.missingMessage, PromptService::Icon::Warning);
    Tdlgmail window(Tdlgmail::fromSettings(m_session.workspace().folder().root()), this);
    window.setFrom(mail.from);
    window.setTo(mail.to);
    window.setSubject(mail.subject);
    window.setText(mail.text);
    window.setAttachment(path);
    ModalRunner::run(window);
    // The path is returned once the mail window closes, whether or not the message was sent.
    return path;
}

} // namespace molvar
