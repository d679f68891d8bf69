#pragma once

#include "printdialogdef.h"
#include "printeddocument.h"
#include "printtemplate.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QSpinBox;
class QTableWidget;

namespace molvar {

class CompanySession;
struct ReportDocument;

// The document print dialogs (`Tdlgalbprn`, `Tdlgconfprn`, `Tdlgparprn`,
// `Tdlgfraprn`, `Tdlgfradprn`, `Tdlgconfdprn`): one window, told apart by
// its PrintDialogDef. The grid "Seleccione Plantilla" lists the catalogue's
// templates of the document's kind with the company's default preselected
// (TemplateCatalog::preselect); "Imprimir" prints the chosen one by the
// dialog's copies rule, "Vista Previa" shows it in the preview, "Enviar
// por email" writes its PDF into the user's work folder and opens the
// e-mail window `Tdlgmail` on it. A declaration takes its number the first
// time any of the three runs (DeclarationNumber). Failures of the template
// or the data are the report engine's messages, shown through the prompt
// service.
class DocumentPrintDialog : public QDialog
{
    Q_OBJECT

public:
    DocumentPrintDialog(CompanySession &session, const PrintDialogDef &definition, PrintedDocument document,
                        QWidget *parent = nullptr);
    ~DocumentPrintDialog() override;

    // Opens dialog `className` modally (ModalRunner) on the document of the
    // current company. A company whose catalogue is empty gets the starter
    // entries first. A document that cannot be read is said and nothing
    // opens.
    static void open(CompanySession &session, const QString &className, const QString &series, double number,
                     QWidget *parent = nullptr);

    // The preview of the template file `file` of REPORT/ (a company
    // parameter's value, such as Plantilla3) on `document`; the engine's
    // messages when it cannot run.
    static void previewFile(CompanySession &session, const QString &file, const PrintedDocument &document,
                            QWidget *parent = nullptr);

    const PrintDialogDef &definition() const { return m_definition; }
    const PrintedDocument &document() const { return m_document; }
    const QList<PrintTemplate> &templates() const { return m_templates; }
    // The chosen entry; -1 with none.
    int currentTemplate() const;

    // The three commands. print() and preview() return false when nothing
    // was shown or printed; sendByEmail() returns the PDF path (empty when
    // it could not be written, or for a dialog whose button does nothing).
    bool print();
    bool preview();
    QString sendByEmail();

    QTableWidget *templateGrid() const { return m_grid; }
    QSpinBox *copiesBox() const { return m_copies; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *mailButton() const { return m_mail; }
    QPushButton *closeButton() const { return m_close; }

private:
    // The chosen template laid out; false (after saying why) on failure.
    bool render(ReportDocument &out);
    QString printerName() const;

    CompanySession &m_session;
    PrintDialogDef m_definition;
    PrintedDocument m_document;
    QList<PrintTemplate> m_templates;
    QTableWidget *m_grid = nullptr;
    QSpinBox *m_copies = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_mail = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace molvar
