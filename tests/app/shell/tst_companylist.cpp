// The company list and the new-company dialog: selecting, creating and
// deleting companies, with the questions and messages the user reads.

#include "shelltestlab.h"

#include "tbrwemp.h"
#include "tdlgemp.h"
#include "database.h"
#include "tdm1.h"
#include "tdm2.h"
#include "verifactusettings.h"
#include "workspace.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace molvar;

namespace {

using Answer = PromptService::Answer;

// The two companies most tests start from; the grid rows and the expected code lists below are
// compared against these codes and names.
const QList<QPair<QString, QString>> kTwoCompanies = {
    {QStringLiteral("0001"), QStringLiteral("Laboratorio Norte")},
    {QStringLiteral("0002"), QStringLiteral("Prótesis Sur")},
};

// Reads column 0 of every grid row, top to bottom, so one comparison checks both the listed codes
// and their order; an empty grid gives an empty list.
QStringList codes(const Tbrwemp &list)
{
    QStringList out;
    for (int row = 0; row < list.grid()->rowCount(); ++row)
        out.append(list.grid()->item(row, 0)->text());
    return out;
}

} // namespace

// Each test function, and each data row, builds its own lab through lab(), so no company, session
// or prompt state carries from one test into the next.
class TestCompanyList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Dropping the lab runs ShellTestLab's destructor, which clears the modal hook and puts the
    // previous prompt service back before the next test builds its own.
    void cleanup() { m_lab.reset(); }

    // The year 2026 in row 1 is the year the test environment gave a company created with only a
    // code and a name.
    void layout()
    {
        lab(kTwoCompanies);
        Tbrwemp list(*m_lab->session);
        QCOMPARE(list.windowTitle(), QStringLiteral("Molvar. Gestión de laboratorio de protesis dental."));
        QVERIFY(list.findChild<QLabel *>(QStringLiteral("title")));
        QCOMPARE(list.findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral(" Selección Empresas "));
        QTableWidget *grid = list.grid();
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Código"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Nombre"));
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Año"));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(codes(list), QStringList({QStringLiteral("0001"), QStringLiteral("0002")}));
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("Prótesis Sur"));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("2026"));
        QCOMPARE(Qt::Alignment(grid->item(1, 2)->textAlignment()), Qt::Alignment(Qt::AlignCenter));
        for (const QString &hint : {QStringLiteral("Seleccionar empresa"), QStringLiteral("Crear nueva empresa"),
                                    QStringLiteral("Eliminar empresa"),
                                    QStringLiteral("Fijar como empresa de trabajo"), QStringLiteral("Salir")}) {
            // Passing the hint as the failure message makes a missing button name itself in the
            // test output.
            QVERIFY2(list.button(hint), qPrintable(hint));
        }
        QVERIFY(list.progressBar()->isHidden());
    }

    // The list opens centred on the screen, over a main window placed
    // anywhere (at start-up it is still being maximised).
    void opensCentredOnTheScreen()
    {
        lab(kTwoCompanies);
        QWidget owner;
        // The owner sits at the screen's top-left corner, so a list centred on its owner instead
        // of on the screen would fail the check below.
        owner.setGeometry(0, 0, 200, 150);
        owner.show();
        Tbrwemp list(*m_lab->session, &owner);
        list.show();
        // Geometry is only final once the window has been exposed; read earlier, it could still be
        // the unplaced position.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect screen = list.screen()->availableGeometry();
        const QRect frame = list.frameGeometry();
        const QPoint offset = frame.center() - screen.center();
        // One pixel of slack covers the rounding of QRect::center when the space left over is odd.
        QVERIFY2(qAbs(offset.y()) <= 1, qPrintable(QString::number(offset.y())));
        // Wider than the screen (the test screen is narrow), it starts at
        // its left edge.
        if (frame.width() <= screen.width())
            QVERIFY2(qAbs(offset.x()) <= 1, qPrintable(QString::number(offset.x())));
        else
            QCOMPARE(frame.left(), screen.left());
        // Closed through quit(), because the list refuses a plain close (see
        // onlySalirOrASelectionCloseTheList).
        list.quit();
    }

    // Enter, a double click and the button all select the current company.
    void selecting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << QStringLiteral("button");
        QTest::newRow("enter") << QStringLiteral("enter");
        QTest::newRow("double click") << QStringLiteral("double click");
    }

    // Every input path must end the same way: result Selected, the list hidden, company 0002 open,
    // remembered in the settings and named in the caption.
    void selecting()
    {
        QFETCH(QString, how);
        lab(kTwoCompanies);
        Tbrwemp list(*m_lab->session);
        list.show();
        // Makes 0002, row 1, the current row, which is why the double click below targets row 1.
        list.setCurrentCode(QStringLiteral("0002"));
        if (how == QLatin1String("button")) {
            list.button(QStringLiteral("Seleccionar empresa"))->click();
        } else if (how == QLatin1String("enter")) {
            list.grid()->setFocus();
            QTest::keyClick(list.grid(), Qt::Key_Return);
        } else {
            // The signal is emitted directly instead of clicking at a pixel position, so the test
            // does not depend on the grid's layout.
            Q_EMIT list.grid()->cellDoubleClicked(1, 0);
        }
        QCOMPARE(list.result(), int(Tbrwemp::Selected));
        QVERIFY(!list.isVisible());
        QVERIFY(m_lab->session->company());
        QCOMPARE(m_lab->session->company()->companyCode(), QStringLiteral("0002"));
        QCOMPARE(m_lab->session->settings().rememberedCompany(), QStringLiteral("0002"));
        QCOMPARE(m_lab->session->caption(), QStringLiteral("Molvar [0002 Prótesis Sur]"));
    }

    // With 0001 already open, selecting 0002 without showing the list must replace the company
    // module, not keep the first one.
    void selectingAnotherReplacesTheCompanyModule()
    {
        lab(kTwoCompanies);
        m_lab->session->selectCompany(QStringLiteral("0001"));
        Tbrwemp list(*m_lab->session);
        list.setCurrentCode(QStringLiteral("0002"));
        list.selectCompany();
        QCOMPARE(m_lab->session->company()->companyCode(), QStringLiteral("0002"));
    }

    // With no rows, neither the button nor Enter may select, close the list, remember a code or
    // ask the user anything.
    void emptyListSelectsNothing()
    {
        lab();
        Tbrwemp list(*m_lab->session);
        list.show();
        QCOMPARE(list.grid()->rowCount(), 0);
        list.button(QStringLiteral("Seleccionar empresa"))->click();
        QTest::keyClick(list.grid(), Qt::Key_Return);
        QVERIFY(list.isVisible());
        QVERIFY(!m_lab->session->company());
        QCOMPARE(m_lab->session->settings().rememberedCompany(), QString());
        QVERIFY(m_lab->prompts.prompts().isEmpty());
    }

    void onlySalirOrASelectionCloseTheList()
    {
        lab(kTwoCompanies);
        Tbrwemp list(*m_lab->session);
        list.show();
        // Escape and close() are both tried first; the list must ignore both and still be visible.
        QTest::keyClick(list.grid(), Qt::Key_Escape);
        list.close();
        QVERIFY(list.isVisible());
        list.button(QStringLiteral("Salir"))->click();
        QVERIFY(!list.isVisible());
        QCOMPARE(list.result(), int(Tbrwemp::Quit));
        QVERIFY(!m_lab->session->company());
    }

    // Fixing only records 0002 as the remembered company; it neither opens that company nor closes
    // the list.
    void fixAsWorkCompany()
    {
        lab(kTwoCompanies);
        Tbrwemp list(*m_lab->session);
        list.show();
        list.setCurrentCode(QStringLiteral("0002"));
        list.button(QStringLiteral("Fijar como empresa de trabajo"))->click();
        QCOMPARE(m_lab->session->settings().rememberedCompany(), QStringLiteral("0002"));
        QVERIFY(list.isVisible());
        QVERIFY(!m_lab->session->company());
    }

    void newCompanyDialog()
    {
        lab();
        Tdlgemp dialog(*m_lab->session);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Crear nueva empresa"));
        QStringList labels;
        // Texts from every child label are collected, so the check does not depend on how the
        // dialog lays them out.
        for (QLabel *l : dialog.findChildren<QLabel *>())
            labels.append(l->text());
        for (const QString &text : {QStringLiteral("Codigo"), QStringLiteral("Empresa"), QStringLiteral("Año de proceso")})
            QVERIFY2(labels.contains(text), qPrintable(text));
    }

    // "+" in the grid opens the new-company dialog; accepting it creates the
    // company and the list shows it as the current row.
    void creatingFromTheList()
    {
        lab(kTwoCompanies);
        Tbrwemp list(*m_lab->session);
        list.show();
        int progressMax = -1;
        int progressValue = -2;
        // Stands in for the modal loop. It fills in and accepts the new-company dialog, reads the
        // progress bar right after OK, and returns the dialog's result as exec would. Any other
        // dialog is rejected.
        ModalRunner::setHook([&](QDialog &d) {
            auto *dialog = qobject_cast<Tdlgemp *>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->codeEdit()->setText(QStringLiteral("0003"));
            dialog->nameEdit()->setText(QStringLiteral("Nueva"));
            dialog->yearEdit()->setValue(2027);
            dialog->okButton()->click();
            progressMax = dialog->progressBar()->maximum();
            progressValue = dialog->progressBar()->value();
            return dialog->result();
        });
        list.grid()->setFocus();
        // Plus on the focused grid opens the dialog, which then runs through the hook above
        // instead of a real modal loop.
        QTest::keyClick(list.grid(), Qt::Key_Plus);
        QVERIFY(progressMax > 0);
        // A real range that is full once OK returns shows the creation ran to its end inside the
        // click.
        QCOMPARE(progressValue, progressMax);
        QCOMPARE(codes(list), QStringList({QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
        QCOMPARE(list.currentCode(), QStringLiteral("0003"));
        // Column 2 shows the 2027 typed into the dialog, so the chosen year reaches the new
        // company.
        QCOMPARE(list.grid()->item(2, 2)->text(), QStringLiteral("2027"));
        QVERIFY(m_lab->env.workspace().companyExists(QStringLiteral("0003")));
        QVERIFY(m_lab->prompts.prompts().isEmpty());
        // A company made in the program invoices under VERI*FACTU.
        QVERIFY(VerifactuSettings::isOn(*m_lab->env.workspace().openCompany(QStringLiteral("0003"))));
    }

    // A code already in empresas makes OK warn "Empresa existente" and keep the dialog open; the
    // count confirms that no third row was written.
    void anExistingCodeKeepsTheDialogOpen()
    {
        lab(kTwoCompanies);
        Tdlgemp dialog(*m_lab->session);
        dialog.show();
        dialog.codeEdit()->setText(QStringLiteral("0002"));
        dialog.okButton()->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Empresa existente"));
        QCOMPARE(m_lab->session->globals().database().scalar(QStringLiteral("SELECT count(*) FROM empresas")).toInt(), 2);
        // Cancelling leaves nothing behind.
        dialog.cancelButton()->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void acceptingWithoutACodeCreatesNothing()
    {
        lab();
        Tdlgemp dialog(*m_lab->session);
        dialog.show();
        dialog.nameEdit()->setText(QStringLiteral("Sin código"));
        // accept() is called directly rather than through OK; with no code the dialog still ends
        // Rejected and writes no row.
        dialog.accept();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_lab->session->globals().database().scalar(QStringLiteral("SELECT count(*) FROM empresas")).toInt(), 0);
    }

    // Leaving the code empty is refused, unless towards "Cancelar".
    void leavingTheCodeEmpty_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("towardsCancel");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty, to the name") << QString() << false << true;
        QTest::newRow("empty, to cancel") << QString() << true << false;
        QTest::newRow("filled, to the name") << QStringLiteral("7") << false << false;
    }

    void leavingTheCodeEmpty()
    {
        QFETCH(QString, code);
        QFETCH(bool, towardsCancel);
        QFETCH(bool, refused);
        lab();
        Tdlgemp dialog(*m_lab->session);
        dialog.show();
        // Qt sends focus events only within the active window, so without this the focus changes
        // below would trigger no check on leaving the code field.
        QApplication::setActiveWindow(&dialog);
        dialog.codeEdit()->setFocus();
        dialog.codeEdit()->setText(code);
        // The tab focus reason imitates a user tabbing away; where focus lands decides whether an
        // empty code is refused.
        if (towardsCancel)
            dialog.cancelButton()->setFocus(Qt::TabFocusReason);
        else
            dialog.nameEdit()->setFocus(Qt::TabFocusReason);
        // Lets any work queued by the focus change run before the prompts are read.
        QCoreApplication::processEvents();
        if (refused) {
            QCOMPARE(m_lab->prompts.prompts().size(), 1);
            QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Codigo no válido"));
            QCOMPARE(m_lab->prompts.last().icon, PromptService::Icon::Error);
            // A refusal puts focus back on the code field, so the user cannot move on with it
            // empty.
            QCOMPARE(QApplication::focusWidget(), dialog.codeEdit());
        } else {
            QVERIFY(m_lab->prompts.prompts().isEmpty());
        }
    }

    // Both questions must be answered Yes; then the company goes, with its
    // tables, and whichever company was open is closed.
    void deleting_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("no to the first") << QList<Answer>{Answer::No} << 1 << false;
        QTest::newRow("no to the second") << QList<Answer>{Answer::Yes, Answer::No} << 2 << false;
        QTest::newRow("yes to both") << QList<Answer>{Answer::Yes, Answer::Yes} << 2 << true;
    }

    void deleting()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(int, questions);
        QFETCH(bool, deleted);
        lab(kTwoCompanies);
        m_lab->session->selectCompany(QStringLiteral("0001"));
        Tbrwemp list(*m_lab->session);
        list.show();
        list.setCurrentCode(QStringLiteral("0002"));
        // Answers are queued before the key press and handed out in order, so in "no to the first"
        // no second question is ever asked.
        for (Answer a : answers)
            m_lab->prompts.queueAnswer(a);
        list.grid()->setFocus();
        // Minus on the focused grid is the delete shortcut, the keyboard twin of the "Eliminar
        // empresa" button.
        QTest::keyClick(list.grid(), Qt::Key_Minus);

        const QList<ScriptedPromptService::Prompt> &asked = m_lab->prompts.prompts();
        QCOMPARE(asked.size(), questions);
        QCOMPARE(asked.at(0).caption, QStringLiteral("Atención"));
        QCOMPARE(asked.at(0).text, QStringLiteral("¿Seguro que quiere eliminar la empresa?"));
        QCOMPARE(asked.at(0).buttons, PromptService::Buttons::YesNo);
        if (questions > 1) {
            QCOMPARE(asked.at(1).caption, QStringLiteral("Atención"));
            QCOMPARE(asked.at(1).text,
                     QStringLiteral("No será posible recuperar la empresa eliminada, ¿Desea continuar?"));
        }
        QCOMPARE(m_lab->env.workspace().companyExists(QStringLiteral("0002")), !deleted);
        QCOMPARE(codes(list).contains(QStringLiteral("0002")), !deleted);
        // 0001 was opened on purpose, so this check fails both when a deletion leaves the open
        // company open and when a refused deletion closes it.
        QCOMPARE(m_lab->session->company() == nullptr, deleted);
        QVERIFY(list.progressBar()->isHidden());
        QVERIFY(list.isVisible());
    }

    // Another workstation has the company open: after both questions the
    // list says so in a stop box, and the company stays.
    void aCompanyInUseIsNotDeleted()
    {
        lab(kTwoCompanies);
        // A second connection to 0002 stands for the other workstation; kept alive in elsewhere,
        // it holds the company in use for the whole test.
        auto elsewhere = m_lab->env.openCompany(QStringLiteral("0002"));
        Tbrwemp list(*m_lab->session);
        list.show();
        list.setCurrentCode(QStringLiteral("0002"));
        m_lab->prompts.queueAnswer(Answer::Yes);
        m_lab->prompts.queueAnswer(Answer::Yes);
        list.button(QStringLiteral("Eliminar empresa"))->click();

        const QList<ScriptedPromptService::Prompt> &asked = m_lab->prompts.prompts();
        // Two confirmations plus the stop box make three prompts, with the warning at index 2.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(2).caption, QStringLiteral("Aviso"));
        QCOMPARE(asked.at(2).text, QStringLiteral("La empresa está en uso en otro puesto"));
        QVERIFY(codes(list).contains(QStringLiteral("0002")));
        QVERIFY(m_lab->env.workspace().companyExists(QStringLiteral("0002")));
        // The other connection still finds the company's table, so no table was dropped.
        QVERIFY(elsewhere->hasTable(QStringLiteral("cabalb")));
        QVERIFY(list.progressBar()->isHidden());
    }

    // The list is never shown and has no rows, so the delete button must return before its first
    // question.
    void deletingFromAnEmptyListAsksNothing()
    {
        lab();
        Tbrwemp list(*m_lab->session);
        list.button(QStringLiteral("Eliminar empresa"))->click();
        QVERIFY(m_lab->prompts.prompts().isEmpty());
    }

private:
    // Replaces any earlier lab, so each test builds one with just the companies it needs; the
    // default gives a workspace with none.
    void lab(const QList<QPair<QString, QString>> &companies = {})
    {
        m_lab = std::make_unique<ShellTestLab>(companies);
    }

    std::unique_ptr<ShellTestLab> m_lab;
};

// With the widgets module included, QTEST_MAIN's main() creates a QApplication, which the windows
// and focus handling above need.
QTEST_MAIN(TestCompanyList)
#include "tst_companylist.moc"
