#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace molvar {

class CompanySession;
struct ParadoxImportReport;

// "Importar datos de otra instalación": the Paradox tables of a folder into
// the current company, which must hold no rows yet. The work is
// ParadoxImport's; the window chooses the folder, asks, shows the progress
// per table and fills the result list: one entry per table with its rows
// read, imported and refused, each refused row and each note under it, then
// the invoice series' next numbers and the amounts that disagree.
class Tdlgmigrar : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgmigrar(CompanySession &session, QWidget *parent = nullptr);

    QLineEdit *folderBox() const { return m_folder; }
    QCheckBox *trialBox() const { return m_trial; }
    QPushButton *importButton() const { return m_import; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QProgressBar *progressBar() const { return m_progress; }
    QTreeWidget *resultList() const { return m_results; }

    // Imports from the folder of the box (a trial when the box is checked),
    // asking first unless it is a trial; true when it ran to the end.
    bool runImport();

    static QString caption() { return QStringLiteral("Importar datos de otra instalación"); }
    static QString noFolderMessage() { return QStringLiteral("Elija la carpeta con las tablas de la otra instalación."); }

private:
    void chooseFolder();
    void showReport(const ParadoxImportReport &report);

    CompanySession &m_session;
    QLineEdit *m_folder = nullptr;
    QCheckBox *m_trial = nullptr;
    QPushButton *m_import = nullptr;
    QLabel *m_progressLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QTreeWidget *m_results = nullptr;
};

} // namespace molvar
