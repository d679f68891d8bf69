// "Importar datos de otra instalación": a trial fills the result list and
// writes nothing; the import asks first (No leaves the company empty), then
// imports and lists each table with its refused rows under it; an empty
// folder box is refused with its message; a company with data is refused
// through the error box.

#include "database.h"
#include "dialect.h"
#include "paradoxfixture.h"
#include "shelltestlab.h"
#include "tdlgmigrar.h"
#include "tdm1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace molvar;
using namespace molvar::test;

namespace {

// The only company the lab knows. It also appears in the confirmation text, "empresa 0001".
const QString kCode = QStringLiteral("0001");

// Counts the imported patients through the same connection that the dialog imports into.
qint64 patients(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + Dialect::quote(QStringLiteral("clientes"))).toLongLong();
}

// QTreeWidget::findItems without Qt::MatchRecursive searches only top-level items in column 0, so
// this finds table entries but not their refused-row children. It returns nullptr when the table
// is absent.
QTreeWidgetItem *entry(QTreeWidget *list, const QString &first)
{
    const QList<QTreeWidgetItem *> found = list->findItems(first, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestMigrationWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trialThenImportAfterTheQuestion();
    void refusals();
};

// Two of the three rows share Codigo 1, so a run reads 3, imports 2 and refuses 1. The refused row
// is the second one, listed as "Fila 2". The name bytes are in page 1252 and must come back as
// "Ibáñez".
void TestMigrationWindow::trialThenImportAfterTheQuestion()
{
    QTemporaryDir folder;
    PxTable t;
    t.codePage = 1252;
    t.columns = {{"Codigo", pxfNumber, 8}, {"Nombre", pxfAlpha, 40}};
    t.rows = {{1.0, QByteArray("Ib\xE1\xF1" "ez")}, {1.0, QByteArray("Repetido")}, {2.0, QByteArray("Sol")}};
    writeParadox(folder.filePath(QStringLiteral("clientes.db")), t);

    // The lab records every prompt and answers questions from a queue, so no dialog box blocks the
    // test.
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Database &db = lab.session->company()->database();
    Tdlgmigrar dialog(*lab.session);
    dialog.folderBox()->setText(folder.path());

    dialog.trialBox()->setChecked(true);
    QVERIFY(dialog.runImport());
    QCOMPARE(patients(db), 0);
    // The only prompt is the summary; a trial asks no question first.
    QCOMPARE(lab.prompts.prompts().size(), 1); // no question for a trial
    QCOMPARE(lab.prompts.prompts().at(0).text,
             QStringLiteral("Prueba terminada, sin escribir nada: 2 filas se importarían, 1 se rechazarían."));
    // Entry columns are 0 table, 1 file, 2 read, 3 imported, 4 refused and 5 status. Refused rows
    // hang under their table, with the reason in column 5.
    QTreeWidgetItem *patientsEntry = entry(dialog.resultList(), QStringLiteral("clientes"));
    QVERIFY(patientsEntry);
    QCOMPARE(patientsEntry->text(1), QStringLiteral("clientes.db"));
    QCOMPARE(patientsEntry->text(2), QStringLiteral("3"));
    QCOMPARE(patientsEntry->text(3), QStringLiteral("2"));
    QCOMPARE(patientsEntry->text(4), QStringLiteral("1"));
    QCOMPARE(patientsEntry->child(0)->text(0), QStringLiteral("Fila 2"));
    QCOMPARE(patientsEntry->child(0)->text(5), QStringLiteral("clave duplicada (Codigo)"));
    // A table whose file is absent still gets an entry, with the reason in column 5.
    QCOMPARE(entry(dialog.resultList(), QStringLiteral("cabalb"))->text(5), QStringLiteral("No existe el archivo"));

    // The import asks; No leaves the company as it is.
    dialog.trialBox()->setChecked(false);
    // Clearing the log makes the prompt counts below cover this run only.
    lab.prompts.clear();
    // The queued No is consumed by the confirmation question, so runImport returns false and
    // nothing is written.
    lab.prompts.queueAnswer(PromptService::Answer::No);
    QVERIFY(!dialog.runImport());
    QCOMPARE(lab.prompts.prompts().size(), 1);
    // The question's default button is No.
    QCOMPARE(lab.prompts.prompts().at(0).defaultButton, PromptService::Answer::No);
    QCOMPARE(lab.prompts.prompts().at(0).text,
             QStringLiteral("¿Importar las tablas de la carpeta %1 en la empresa 0001?\nLa importación se hace entera o no se hace.")
                 .arg(QDir::toNativeSeparators(folder.path())));
    QCOMPARE(patients(db), 0);

    lab.prompts.clear();
    lab.prompts.queueAnswer(PromptService::Answer::Yes);
    QVERIFY(dialog.runImport());
    QCOMPARE(patients(db), 2);
    // The summary comes after the question, so the last prompt is checked here rather than the
    // first.
    QCOMPARE(lab.prompts.prompts().last().text, QStringLiteral("Importación terminada: 2 filas importadas, 1 rechazadas."));
    QCOMPARE(db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
                           .arg(Dialect::quote(QStringLiteral("Nombre")), Dialect::quote(QStringLiteral("clientes")),
                                Dialect::quote(QStringLiteral("Codigo"))))
                 .toString(),
             QStringLiteral("Ibáñez"));

    // Now the company has data: refused, nothing added.
    lab.prompts.clear();
    // The Yes is queued, but the refusal still comes through the error box. That makes two
    // prompts, the question and then the error, and the row count stays at 2.
    lab.prompts.queueAnswer(PromptService::Answer::Yes);
    QVERIFY(!dialog.runImport());
    QCOMPARE(lab.prompts.prompts().size(), 2);
    QVERIFY2(lab.prompts.prompts().at(1).text.startsWith(QStringLiteral("La empresa no está vacía (la tabla clientes tiene datos)")),
             qPrintable(lab.prompts.prompts().at(1).text));
    QCOMPARE(patients(db), 2);
}

// Checks the refusals that happen before any import starts: a blank folder box and a folder that
// cannot be read.
void TestMigrationWindow::refusals()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Tdlgmigrar dialog(*lab.session);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Importar datos de otra instalación"));

    // A box holding only blanks is treated as empty.
    dialog.folderBox()->setText(QStringLiteral("  "));
    QVERIFY(!dialog.runImport());
    QCOMPARE(lab.prompts.prompts().size(), 1);
    QCOMPARE(lab.prompts.prompts().at(0).text, QStringLiteral("Elija la carpeta con las tablas de la otra instalación."));

    lab.prompts.clear();
    dialog.folderBox()->setText(QStringLiteral("/no/existe"));
    // Even a trial is refused for an unreadable folder, and the result list stays empty.
    dialog.trialBox()->setChecked(true);
    QVERIFY(!dialog.runImport());
    QCOMPARE(lab.prompts.prompts().size(), 1);
    QCOMPARE(lab.prompts.prompts().at(0).text, QStringLiteral("No se puede leer la carpeta /no/existe"));
    QCOMPARE(dialog.resultList()->topLevelItemCount(), 0);
}

// Creates a full application object because the dialog's widgets need one.
QTEST_MAIN(TestMigrationWindow)
#include "tst_migrationwindow.moc"
