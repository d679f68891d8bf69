// "Configurar Impresoras" offscreen: what molvar.ini holds is shown (a
// printer no longer installed shows no choice), the paper choice sets and
// locks the size, and closing writes every value back as the start-up
// reads it.

#include "scriptedpromptservice.h"
#include "startupsettings.h"
#include "tdlgimp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

// Each test builds its own molvar.ini in a fresh temporary folder, drives a Tdlgimp dialog through
// its widget accessors, and captures prompts with a scripted service.
class TestTdlgimp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Installs the scripted prompt service for this test and keeps the one installed before,
        // so cleanup can put it back; clearing drops prompts recorded by an earlier test.
        m_previous = PromptService::setInstance(&m_prompts);
        m_prompts.clear();
        // Each test gets a new folder, so every test starts with no molvar.ini and earlier writes
        // cannot leak in.
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Restores the earlier service before the folder goes, undoing init in reverse order.
        PromptService::setInstance(m_previous);
        m_dir.reset();
    }

    void showsWhatTheFileHolds()
    {
        {
            // Scoped so the QSettings object is destroyed, and its values written to the file,
            // before StartupSettings reads it.
            QSettings ini(iniFile(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Impresoras/Facturas"), QStringLiteral("Impresora retirada"));
            ini.setValue(QStringLiteral("Listados/Papel"), 2);
            ini.setValue(QStringLiteral("Listados/Ancho"), 100);
            ini.setValue(QStringLiteral("Listados/Alto"), 150);
            ini.setValue(QStringLiteral("Impresion/Visualizar"), false);
            ini.setValue(QStringLiteral("Impresion/Borrador"), true);
        }
        const StartupSettings settings(iniFile());
        Tdlgimp dialog(settings, settings.printing());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Configurar Impresoras"));
        // The stored printer is not installed, so it is not offered and the box is left with no
        // current choice.
        QCOMPARE(dialog.invoicePrinterBox()->findText(QStringLiteral("Impresora retirada")), -1);
        QCOMPARE(dialog.invoicePrinterBox()->currentText(), QString());
        // Paper 2 is the custom size, so the stored 100 x 150 appears and the size boxes stay
        // enabled.
        QCOMPARE(dialog.paperBox()->currentIndex(), 2);
        QCOMPARE(dialog.widthBox()->value(), 100);
        QCOMPARE(dialog.heightBox()->value(), 150);
        QVERIFY(dialog.widthBox()->isEnabled());
        QVERIFY(!dialog.previewBox()->isChecked());
        QVERIFY(dialog.draftBox()->isChecked());
        QCOMPARE(dialog.paperBox()->itemText(1), QStringLiteral("Carta - 8'5 x 11\""));
    }

    void paperChoice_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("editable");
        QTest::newRow("A4") << 0 << 210 << 297 << false;
        QTest::newRow("Carta") << 1 << 216 << 279 << false;
        // Choosing Carta (1) first and then the custom paper leaves Carta's 216 x 279 in the boxes
        // and unlocks them.
        QTest::newRow("Personalizado keeps the last size") << 2 << 216 << 279 << true;
    }
    void paperChoice()
    {
        QFETCH(int, paper);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, editable);
        const StartupSettings settings(iniFile());
        Tdlgimp dialog(settings, settings.printing());
        // The dialog is shown and exposed because only a visible window can hold focus, and the
        // custom row checks focus.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Each row starts from Carta; for the Carta row the second call changes nothing, so the
        // sizes must already be Carta's.
        dialog.paperBox()->setCurrentIndex(1);
        dialog.paperBox()->setCurrentIndex(paper);
        QCOMPARE(dialog.widthBox()->value(), width);
        QCOMPARE(dialog.heightBox()->value(), height);
        QCOMPARE(dialog.widthBox()->isEnabled(), editable);
        QCOMPARE(dialog.heightBox()->isEnabled(), editable);
        if (editable)
            QVERIFY(dialog.widthBox()->hasFocus());
    }

    // Closing by the button or by the window both write; the size only for
    // the custom paper, as the start-up reads it.
    void closingWritesEveryValue_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<int>("paper");
        QTest::newRow("Cerrar, custom paper") << true << 2;
        QTest::newRow("window close, A4") << false << 0;
    }
    void closingWritesEveryValue()
    {
        QFETCH(bool, byButton);
        QFETCH(int, paper);
        const StartupSettings settings(iniFile());
        {
            // Written after StartupSettings is built but before the dialog: a ticket printer that
            // is not installed.
            QSettings ini(iniFile(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Impresoras/Tickets"), QStringLiteral("Ticketera"));
        }
        Tdlgimp dialog(settings, settings.printing());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.paperBox()->setCurrentIndex(paper);
        if (paper == 2) {
            // Only the custom paper leaves the size boxes enabled, so only then are 120 x 80 typed
            // in.
            dialog.widthBox()->setValue(120);
            dialog.heightBox()->setValue(80);
        }
        dialog.previewBox()->setChecked(false);
        dialog.draftBox()->setChecked(true);
        if (byButton)
            dialog.closeButton()->click();
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());

        const StartupSettings::Printing read = settings.printing();
        QCOMPARE(read.paper, paper);
        // For A4 no size is written, and reading it back gives 0 for both width and height.
        QCOMPARE(read.paperWidth, paper == 2 ? 120 : 0);
        QCOMPARE(read.paperHeight, paper == 2 ? 80 : 0);
        QCOMPARE(read.preview, false);
        QCOMPARE(read.draft, true);
        // Not installed: no choice, so no printer stored.
        QCOMPARE(read.ticketPrinter, QString());
        QSettings ini(iniFile(), QSettings::IniFormat);
        // The width key exists in the file only for the custom paper.
        QCOMPARE(ini.contains(QStringLiteral("Listados/Ancho")), paper == 2);
        QCOMPARE(dialog.printing().paper, paper);
        // Closing must write without asking anything through the prompt service.
        QVERIFY(m_prompts.prompts().isEmpty());
    }

private:
    // Built from the current test's folder on each call, so it is valid only between init and
    // cleanup.
    QString iniFile() const { return m_dir->filePath(QStringLiteral("molvar.ini")); }

    ScriptedPromptService m_prompts;
    PromptService *m_previous = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestTdlgimp)
#include "tst_tdlgimp.moc"
