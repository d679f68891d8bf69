// "Verificación y Regeneración de Ficheros" on both engines: a chosen
// table shows where it is and its properties; "Verificar" and "&Verificar
// todo" give the outcome per table with the bars filled; the global tables
// are chosen in the window; "Reconstruir" is refused while another window
// is open and then rebuilds the table.

#include "database.h"
#include "databaseerror.h"
#include "shelltestlab.h"
#include "tablerepair.h"
#include "tdm1.h"
#include "tregendb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace molvar;

namespace {

// Drives the table verification and rebuild window through its accessors, on a test lab whose only
// company has the code kCode. Each test builds its own ShellTestLab, selects the company on the
// session and only then builds the window over that session. Tables are picked through choose(),
// which fires the same signal a user pick does. Messages are checked through the lab's recorded
// prompts, not shown dialogs. A rebuild counts as started when the backup table named by
// TableRepair::backupName exists.
const QString kCode = QStringLiteral("0001");

// Emits activated instead of setting currentIndex, so the window's handler for a user pick runs. A
// QVERIFY failure here returns from this helper only: the test is already marked failed, but the
// caller goes on.
void choose(Tregendb &window, const QString &table)
{
    const int index = window.tableBox()->findText(table);
    QVERIFY(index >= 0);
    Q_EMIT window.tableBox()->activated(index);
}

} // namespace

class TstTregendb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chosenTableVerified();
    void everyTableVerifiedInTurn();
    void rebuildWaitsForOtherWindows();
    void rebuildKeepsOtherWorkstationsOut();
};

// Before any pick, the verify button is off and the field count reads 0. Picking fpago fills the
// location and the property labels from that table.
void TstTregendb::chosenTableVerified()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Tregendb window(*lab.session);
    QCOMPARE(window.windowTitle(), QStringLiteral("Verificación y Regeneración de Ficheros"));
    QVERIFY(!window.verifyButton()->isEnabled());
    QCOMPARE(window.propertyLabel(QStringLiteral("Campos:"))->text(), QStringLiteral("0"));

    choose(window, QStringLiteral("fpago"));
    QVERIFY(window.verifyButton()->isEnabled());
    QVERIFY(window.rebuildButton()->isEnabled());
    QVERIFY(window.locationBox()->text().endsWith(QStringLiteral("fpago")));
    QCOMPARE(window.propertyLabel(QStringLiteral("Campos:"))->text(), QStringLiteral("19"));
    QCOMPARE(window.propertyLabel(QStringLiteral("Validaciones:"))->text(), QStringLiteral("1"));
    QCOMPARE(window.propertyLabel(QStringLiteral("Referencias:"))->text(), QStringLiteral("0"));

    window.verifyButton()->click();
    QCOMPARE(window.outcomeLabel()->text(), QStringLiteral("Verificación Terminada. Tabla sin Errores."));
    // "Cabecera :", "Indices:", "Datos:" full; "Creación:" and the overall bar untouched.
    QList<int> bars;
    // Collects each bar's value in the order findChildren yields them, and the expected list
    // depends on that order.
    for (QProgressBar *bar : window.findChildren<QProgressBar *>())
        bars << bar->value();
    QCOMPARE(bars, (QList<int>{100, 100, 100, 0, 0}));
    // No prompt at all: verifying a table without errors neither asks nor warns.
    QVERIFY(lab.prompts.prompts().isEmpty());
}

void TstTregendb::everyTableVerifiedInTurn()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Tregendb window(*lab.session);
    const int tables = window.tableBox()->count();
    // Expects more than 40 company tables, so the walk below covers the whole list and not a
    // handful.
    QVERIFY(tables > 40);
    window.verifyAllButton()->click();
    QCOMPARE(window.resultList()->topLevelItemCount(), tables);
    // The overall bar ends at its maximum, and both equal the table count, so it counts tables
    // rather than percent.
    QCOMPARE(window.overallBar()->value(), tables);
    QCOMPARE(window.overallBar()->maximum(), tables);
    for (int i = 0; i < tables; ++i)
        QCOMPARE(window.resultList()->topLevelItem(i)->text(1), QStringLiteral("Verificación Terminada. Tabla sin Errores."));

    // Checking the global choice refills the box: a global table such as empresas appears and a
    // company table such as cabalb is gone.
    window.globalChoice()->setChecked(true);
    QVERIFY(window.tableBox()->findText(QStringLiteral("empresas")) >= 0);
    QCOMPARE(window.tableBox()->findText(QStringLiteral("cabalb")), -1);
    choose(window, QStringLiteral("empresas"));
    window.verifyButton()->click();
    QCOMPARE(window.outcomeLabel()->text(), QStringLiteral("Verificación Terminada. Tabla sin Errores."));
}

void TstTregendb::rebuildWaitsForOtherWindows()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Database &db = lab.session->company()->database();
    // One row in fpago, so the rebuild has something to copy; the outcome must report 1 row copied
    // and the row must still be there afterwards.
    db.exec(QStringLiteral("INSERT INTO fpago (\"Codigo\", \"Nombre\") VALUES (1, 'Contado')"));
    Tregendb window(*lab.session);
    choose(window, QStringLiteral("fpago"));

    // Any other visible top-level widget counts as another open window. It is deleted, not just
    // hidden, before the second click.
    auto *other = new QWidget;
    other->show();
    window.rebuildButton()->click();
    QCOMPARE(lab.prompts.prompts().size(), 1);
    QCOMPARE(lab.prompts.prompts().first().text, Tregendb::rebuildOthersOpenMessage());
    // The refused click leaves no backup table, so the refusal comes before anything is copied.
    QVERIFY(!db.hasTable(TableRepair::backupName(QStringLiteral("fpago"))));
    delete other;

    window.rebuildButton()->click();
    QVERIFY(window.outcomeLabel()->text().startsWith(QStringLiteral("Creación Completada.\n1 filas copiadas")));
    QVERIFY(db.hasTable(TableRepair::backupName(QStringLiteral("fpago"))));
    // The row inserted before the rebuild is still in the rebuilt table.
    QCOMPARE(db.scalar(QStringLiteral("SELECT \"Nombre\" FROM fpago")).toString(), QStringLiteral("Contado"));
}

// Another workstation on the company stops the rebuild before anything is
// touched; during "Reconstruir Todo" no workstation gets in, and once it
// ends the company opens again.
void TstTregendb::rebuildKeepsOtherWorkstationsOut()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Database &db = lab.session->company()->database();
    Tregendb window(*lab.session);
    choose(window, QStringLiteral("fpago"));

    // Opening the company through the lab environment acts as a second workstation. Resetting it
    // releases that workstation before the rebuild-all run.
    auto other = lab.env.openCompany(kCode);
    window.rebuildButton()->click();
    QCOMPARE(lab.prompts.prompts().size(), 1);
    QCOMPARE(lab.prompts.prompts().first().text, QStringLiteral("La empresa está en uso en otro puesto"));
    QVERIFY(!db.hasTable(TableRepair::backupName(QStringLiteral("fpago"))));
    other.reset();

    // A workstation that tries while the tables are rebuilt is told why.
    QString refusal;
    // Each change of the overall bar is a moment in the middle of the rebuild. Only the first
    // change tries to open the company; later ones return early. "abierta" records that the open
    // went through, which fails the check after the run.
    connect(window.overallBar(), &QProgressBar::valueChanged, this, [&]() {
        if (!refusal.isEmpty())
            return;
        try {
            lab.env.openCompany(kCode);
            refusal = QStringLiteral("abierta");
        } catch (const DatabaseError &e) {
            refusal = e.message();
        }
    });
    window.rebuildAllButton()->click();
    // The check right after the click relies on the run having ended, and refusal having been set,
    // by the time click() returns.
    QVERIFY2(refusal.startsWith(QStringLiteral("La empresa está en mantenimiento")), qPrintable(refusal));
    QVERIFY(db.hasTable(TableRepair::backupName(QStringLiteral("fpago"))));
    // Once the run is over, the company opens again, so the maintenance hold has been lifted.
    QVERIFY(lab.env.openCompany(kCode) != nullptr);
}

QTEST_MAIN(TstTregendb)
#include "tst_tregendb.moc"
