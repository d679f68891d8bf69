#pragma once

#include <QDialog>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QSpinBox;
class QTabWidget;

namespace molvar {

class CompanySession;
class FieldBinder;
class SecretStore;
class TableComponent;

// "Datos de empresa.": the single record of the current company's
// parametros table and the e-mail settings (internet_molvar.ini).
//
// The main window creates it once and shows it again at every "Parametros";
// closing hides it. Because the company may change while the window
// exists, the parametros component is taken from the session at every
// showing (and again when the window is activated and its record is no
// longer being edited), never kept across showings. Each showing puts the
// record in edit state (appending it when the table is empty), fills the
// controls, reads the e-mail settings and focuses "Nombre".
//
// "&Aceptar" posts the record (a failed post is shown and the window stays
// open); "Cancelar", Escape and the window's close box cancel it. Every
// closing then writes the e-mail settings: "Email generico" to the program
// folder's file, the other keys to the file the check box designates
// (program folder, or the user's settings folder), the password to the
// secret store only.
class Tempresadlg : public QDialog
{
    Q_OBJECT

public:
    explicit Tempresadlg(CompanySession &session, QWidget *parent = nullptr);
    ~Tempresadlg() override;

    // Makes "Parametros" open it (window kind "Tempresadlg").
    static void registerWindow();

    // The store of the SMTP password; the system keychain (or its owner-only
    // fallback file) unless replaced.
    void setSecretStore(std::unique_ptr<SecretStore> store);

    // The user's folder of the per-user e-mail settings: the settings folder
    // of the program ($MOLVAR_CONFIG_DIR when set).
    static QString userSettingsFolder();
    // The picture dialog's filter.
    static QString imageFilter();

    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *logo() const { return m_logo; }
    QAction *loadImageAction() const { return m_loadImage; }
    QAction *clearImageAction() const { return m_clearImage; }
    QTabWidget *pages() const { return m_pages; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

    // The picture file the user chooses; empty when none. A file dialog in
    // the program, replaced in tests.
    virtual QString chooseImageFile();
    // "Selección de plantillas" of a template field: the report generator's
    // list in selection mode; a chosen template's file name goes to the
    // field.
    virtual void chooseTemplate(const QString &field);

private:
    QWidget *buildTopArea();
    QWidget *buildTaxesPage();
    QWidget *buildTemplatesPage();
    QWidget *buildEmailPage();
    QWidget *buildTextsPage();
    QLineEdit *fieldEdit(const QString &field);
    QLineEdit *numberEdit(const QString &field);

    // The parametros component of the company open now; null without one.
    TableComponent *currentTable() const;
    // Puts the record in edit state and fills every control.
    void beginShowing();
    void showLogo();
    void loadLogo();
    void clearLogo();
    void loadEmailSettings();
    void saveEmailSettings();

    CompanySession &m_session;
    std::unique_ptr<SecretStore> m_secrets;
    FieldBinder *m_binder = nullptr;

    QLineEdit *m_name = nullptr;
    QComboBox *m_province = nullptr;
    QLabel *m_logo = nullptr;
    QAction *m_loadImage = nullptr;
    QAction *m_clearImage = nullptr;
    QTabWidget *m_pages = nullptr;
    QList<QPushButton *> m_templateButtons;

    QCheckBox *m_genericEmail = nullptr;
    QLineEdit *m_server = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_ssl = nullptr;
    QCheckBox *m_gmail = nullptr;
    // VERI*FACTU, stored apart from the parameters record
    // (VerifactuSettings) once the record is posted.
    QCheckBox *m_verifactu = nullptr;
    QComboBox *m_mode = nullptr;

    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_placed = false;
};

} // namespace molvar
