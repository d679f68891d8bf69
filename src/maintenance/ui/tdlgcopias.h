#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace molvar {

class CompanySession;

// "Copias de seguridad": a checked copy of the current company and the
// global tables into a folder the user chooses, and putting a copy back.
// The work is CompanyBackup's; the window chooses, asks and shows.
//
// Restoring needs the company closed on this workstation too: with other
// windows open it asks to close them first; otherwise it closes the
// company, restores it and opens it again (also when the restore fails).
class Tdlgcopias : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgcopias(CompanySession &session, QWidget *parent = nullptr);

    QLineEdit *folderBox() const { return m_folder; }
    QPushButton *backupButton() const { return m_backup; }
    QPushButton *restoreButton() const { return m_restore; }
    QLabel *resultLabel() const { return m_result; }

    // Makes a copy into the folder of the box; the path written, or empty
    // when it failed or was cancelled (the user has been told).
    QString makeBackup();
    // Asks twice and puts the copy in `file` back; true when restored.
    bool restoreFrom(const QString &file);

    static QString caption() { return QStringLiteral("Copias de seguridad"); }
    static QString restoreCaption() { return QStringLiteral("Restaurar copia"); }
    static QString otherWindowsMessage()
    {
        return QStringLiteral("Cierre las demás ventanas antes de restaurar la copia.");
    }

private:
    void chooseFolder();
    void chooseCopy();

    CompanySession &m_session;
    QLineEdit *m_folder = nullptr;
    QPushButton *m_backup = nullptr;
    QPushButton *m_restore = nullptr;
    QLabel *m_result = nullptr;
};

} // namespace molvar
