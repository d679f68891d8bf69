// "Copias de seguridad" on both engines: a copy made from the window is
// announced with its path; a restore asks twice, each No leaving the
// company as it is, and Yes twice puts the copy back with the company
// open again; with another window open it is refused.

#include "companybackup.h"
#include "database.h"
#include "shelltestlab.h"
#include "tdlgcopias.h"
#include "tdm1.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// The only company the lab is given; the restore questions and results quote it as "0001".
const QString kCode = QStringLiteral("0001");

// Counts the rows in colores, which tells the test which state of the company is present: 1 after
// the first colour (the state that is backed up) and 2 after the second (the state a restore must
// undo).
int colours(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM colores")).toInt();
}

// Inserts a colour whose description is "A" followed by the code, so code 2 gives "A2"; the code
// is bound as a double.
void addColour(Database &db, int code)
{
    db.exec(QStringLiteral("INSERT INTO colores (\"Codigo\", \"Descripcion\") VALUES (?, ?)"),
            {double(code), QStringLiteral("A%1").arg(code)});
}

} // namespace

class TstBackupWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backupThenRestoreAfterTwoQuestions();
    void restoreRefusedWithOtherWindowsOpen();
};

void TstBackupWindow::backupThenRestoreAfterTwoQuestions()
{
    // The lab's prompts object records each question the dialog asks and answers from a queue
    // filled with queueAnswer; clear() empties the record between steps.
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    addColour(lab.session->company()->database(), 1);
    QTemporaryDir folder;

    Tdlgcopias dialog(*lab.session);
    // The folder is given with native separators here and as the raw path in the second test, so
    // both spellings of a folder reach makeBackup.
    dialog.folderBox()->setText(QDir::toNativeSeparators(folder.path()));
    // makeBackup returns the path of the file it wrote, and exactly one prompt announces it, with
    // that path in native form after the fixed text.
    const QString file = dialog.makeBackup();
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(lab.prompts.prompts().size(), 1);
    QCOMPARE(lab.prompts.prompts().first().caption, QStringLiteral("Copias de seguridad"));
    QCOMPARE(lab.prompts.prompts().first().text,
             QStringLiteral("Copia realizada y comprobada:\n") + QDir::toNativeSeparators(file));

    // A second colour after the copy raises the count to 2, so a restore that did happen would
    // bring it back to 1.
    addColour(lab.session->company()->database(), 2);
    // Each entry holds the answers queued for one attempt: No at the first question, then Yes at
    // the first and No at the second. Both attempts must return false, ask as many questions as
    // answers were queued, and leave the count at 2.
    const QList<QList<PromptService::Answer>> refusals = {
        {PromptService::Answer::No},
        {PromptService::Answer::Yes, PromptService::Answer::No},
    };
    for (const auto &answers : refusals) {
        lab.prompts.clear();
        for (PromptService::Answer a : answers)
            lab.prompts.queueAnswer(a);
        QVERIFY(!dialog.restoreFrom(file));
        QCOMPARE(lab.prompts.prompts().size(), answers.size());
        QCOMPARE(colours(lab.session->company()->database()), 2);
    }
    // After the loop the record holds only the last attempt's two questions, so these checks show
    // that both questions default to No.
    QCOMPARE(lab.prompts.prompts().at(0).defaultButton, PromptService::Answer::No);
    QCOMPARE(lab.prompts.prompts().at(1).defaultButton, PromptService::Answer::No);
    QVERIFY(lab.prompts.prompts().at(0).text.startsWith(QStringLiteral("¿Restaurar la copia de la empresa 0001 (Laboratorio) del ")));

    lab.prompts.clear();
    lab.prompts.queueAnswer(PromptService::Answer::Yes);
    lab.prompts.queueAnswer(PromptService::Answer::Yes);
    // Yes to both questions: restoreFrom returns true, the session has company 0001 open again,
    // and the count is back to 1 from the copy.
    QVERIFY(dialog.restoreFrom(file));
    QVERIFY(lab.session->company());
    QCOMPARE(lab.session->company()->companyCode(), kCode);
    QCOMPARE(colours(lab.session->company()->database()), 1);
    QVERIFY(lab.prompts.prompts().last().text.startsWith(QStringLiteral("Empresa 0001 restaurada de la copia del ")));
    // The result label shows the same text as the last prompt.
    QCOMPARE(dialog.resultLabel()->text(), lab.prompts.prompts().last().text);
}

void TstBackupWindow::restoreRefusedWithOtherWindowsOpen()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    QTemporaryDir folder;
    Tdlgcopias dialog(*lab.session);
    dialog.folderBox()->setText(folder.path());
    const QString file = dialog.makeBackup();
    QVERIFY(!file.isEmpty());

    // A plain visible QWidget is enough to make restoreFrom refuse. It shows a single prompt with
    // otherWindowsMessage() and asks none of the restore questions.
    QWidget other;
    other.show();
    lab.prompts.clear();
    QVERIFY(!dialog.restoreFrom(file));
    QCOMPARE(lab.prompts.prompts().size(), 1);
    QCOMPARE(lab.prompts.prompts().first().text, Tdlgcopias::otherWindowsMessage());
    // The company stays open after the refusal.
    QVERIFY(lab.session->company());
}

QTEST_MAIN(TstBackupWindow)
#include "tst_backupwindow.moc"
