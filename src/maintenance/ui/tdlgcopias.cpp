/*
 * A dialog that backs up the open company into a chosen folder and restores it from a
 * molvar_*.tar.gz file. It drives CompanyBackup with a cancellable QProgressDialog. Both actions
 * show their result in the label and in a message box. `restoreFrom` refuses while other windows
 * are open, then verifies the archive and checks that it belongs to the open company. It asks
 * twice before closing the company, restoring, and reopening the company whatever the outcome,
 * joining any errors into one message.
 */
#include "tdlgcopias.h"

#include "companybackup.h"
#include "companysession.h"
#include "databaseerror.h"
#include "otherwindows.h"
#include "promptservice.h"
#include "tdm1.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace molvar {

namespace {

// A progress window over the work; its "Cancelar" stops it.
CompanyBackup::Progress progressOf(QProgressDialog &dialog)
{
    // Progress is scaled to 0..1000 so 64-bit counts fit the dialog's int range; for example, 300
    // of 1200 shows 250. processEvents keeps the dialog painted and lets a Cancel click register,
    // and returning false stops the work.
    return [&dialog](qint64 done, qint64 total) {
        if (total > 0) {
            dialog.setMaximum(1000);
            dialog.setValue(int(done * 1000 / total));
        } else {
            // A maximum of 0 turns the dialog into a busy indicator when the total is unknown.
            dialog.setMaximum(0); // busy, no measure
        }
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    };
}

QString when(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

Tdlgcopias::Tdlgcopias(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(caption());
    auto *layout = new QVBoxLayout(this);

    auto *copyGroup = new QGroupBox(QStringLiteral(" Copia de seguridad "), this);
    auto *copyLayout = new QGridLayout(copyGroup);
    copyLayout->addWidget(new QLabel(QStringLiteral("Carpeta"), copyGroup), 0, 0);
    // The default folder is "copias" inside the workspace folder, shown with native separators.
    m_folder = new QLineEdit(QDir::toNativeSeparators(session.workspace().folder().path(QStringLiteral("copias"))), copyGroup);
    copyLayout->addWidget(m_folder, 0, 1);
    auto *browse = new QPushButton(QStringLiteral("..."), copyGroup);
    browse->setToolTip(QStringLiteral("Elegir carpeta"));
    copyLayout->addWidget(browse, 0, 2);
    m_backup = new QPushButton(QStringLiteral("&Hacer copia"), copyGroup);
    copyLayout->addWidget(m_backup, 1, 1, 1, 2, Qt::AlignRight);
    layout->addWidget(copyGroup);

    auto *restoreGroup = new QGroupBox(QStringLiteral(" Restaurar copia "), this);
    auto *restoreLayout = new QHBoxLayout(restoreGroup);
    restoreLayout->addWidget(new QLabel(QStringLiteral("Vuelve a poner la empresa tal como estaba en una copia."), restoreGroup), 1);
    m_restore = new QPushButton(QStringLiteral("&Restaurar copia..."), restoreGroup);
    restoreLayout->addWidget(m_restore);
    layout->addWidget(restoreGroup);

    m_result = new QLabel(this);
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_result);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("&Salir"), this);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &Tdlgcopias::chooseFolder);
    connect(m_backup, &QPushButton::clicked, this, [this]() { makeBackup(); });
    connect(m_restore, &QPushButton::clicked, this, &Tdlgcopias::chooseCopy);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdlgcopias::chooseFolder()
{
    // An empty result means the user cancelled, and the field keeps its text.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Carpeta de las copias"), m_folder->text());
    if (!folder.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(folder));
}

void Tdlgcopias::chooseCopy()
{
    const QString file = QFileDialog::getOpenFileName(this, restoreCaption(), m_folder->text(),
                                                      QStringLiteral("Copias de Molvar (molvar_*.tar.gz)"));
    if (!file.isEmpty())
        restoreFrom(file);
}

QString Tdlgcopias::makeBackup()
{
    Tdm1 *company = m_session.company();
    // With no company open nothing happens and an empty path is returned.
    if (!company)
        return QString();
    m_result->clear();
    QProgressDialog progress(QStringLiteral("Haciendo la copia de seguridad..."), QStringLiteral("Cancelar"), 0, 1000, this);
    progress.setWindowTitle(caption());
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only when the work lasts longer than 300 ms.
    progress.setMinimumDuration(300);
    QString file;
    try {
        // The override cursor is restored on both the success path and the error path.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The folder is converted back from native separators before it reaches CompanyBackup.
        file = CompanyBackup(m_session.workspace())
                   .backup(company->companyCode(), QDir::fromNativeSeparators(m_folder->text()), progressOf(progress));
        QApplication::restoreOverrideCursor();
    } catch (const DatabaseError &e) {
        QApplication::restoreOverrideCursor();
        progress.close();
        m_result->setText(e.message());
        PromptService::instance().showMessage(caption(), e.message(), PromptService::Icon::Error);
        return QString();
    }
    progress.close();
    const QString text = QStringLiteral("Copia realizada y comprobada:\n%1").arg(QDir::toNativeSeparators(file));
    m_result->setText(text);
    PromptService::instance().showMessage(caption(), text, PromptService::Icon::Information);
    return file;
}

bool Tdlgcopias::restoreFrom(const QString &file)
{
    Tdm1 *company = m_session.company();
    if (!company)
        return false;
    const QString code = company->companyCode();
    PromptService &prompts = PromptService::instance();
    m_result->clear();
    if (OtherWindows::open(*this)) {
        prompts.showMessage(restoreCaption(), otherWindowsMessage(), PromptService::Icon::Warning);
        return false;
    }
    CompanyBackup backup(m_session.workspace());
    CompanyBackup::Contents contents;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The archive is verified before anything is changed, yielding the code, name and creation
        // time used by the checks and prompts below.
        contents = backup.verify(file);
        QApplication::restoreOverrideCursor();
    } catch (const DatabaseError &e) {
        QApplication::restoreOverrideCursor();
        m_result->setText(e.message());
        prompts.showMessage(restoreCaption(), e.message(), PromptService::Icon::Error);
        return false;
    }
    // A copy of another company is refused, even a sound one.
    if (contents.code != code) {
        const QString text = QStringLiteral("La copia es de la empresa %1 (%2), no de la empresa abierta.").arg(contents.code, contents.name);
        m_result->setText(text);
        prompts.showMessage(restoreCaption(), text, PromptService::Icon::Warning);
        return false;
    }
    // Both confirmations default to No, so pressing Enter cancels the restore.
    if (!prompts.askYesNo(restoreCaption(),
                          QStringLiteral("¿Restaurar la copia de la empresa %1 (%2) del %3?\n"
                                         "Los datos actuales de la empresa se sustituirán por los de la copia.")
                              .arg(contents.code, contents.name, when(contents.created)),
                          PromptService::Icon::Question, PromptService::Answer::No))
        return false;
    if (!prompts.askYesNo(restoreCaption(),
                          QStringLiteral("Se perderá todo lo grabado en la empresa después del %1. ¿Seguro que desea continuar?")
                              .arg(when(contents.created)),
                          PromptService::Icon::Warning, PromptService::Answer::No))
        return false;

    QProgressDialog progress(QStringLiteral("Restaurando la copia..."), QStringLiteral("Cancelar"), 0, 1000, this);
    progress.setWindowTitle(restoreCaption());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    QString failure;
    // The company is closed before the restore and reopened after it, so nothing of the session
    // stays open while its data is replaced.
    m_session.closeCompany();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A failed restore is caught and remembered so that the company is still reopened below.
        backup.restore(code, file, progressOf(progress));
    } catch (const DatabaseError &e) {
        failure = e.message();
    }
    progress.close();
    try {
        // A reopen failure is added after any restore error, one message per line.
        m_session.selectCompany(code);
    } catch (const DatabaseError &e) {
        failure += (failure.isEmpty() ? QString() : QStringLiteral("\n")) + e.message();
    }
    // The cursor set before the restore is restored once here, after both steps.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        m_result->setText(failure);
        prompts.showMessage(restoreCaption(), failure, PromptService::Icon::Error);
        return false;
    }
    const QString text = QStringLiteral("Empresa %1 restaurada de la copia del %2.").arg(code, when(contents.created));
    m_result->setText(text);
    prompts.showMessage(restoreCaption(), text, PromptService::Icon::Information);
    return true;
}

} // namespace molvar
