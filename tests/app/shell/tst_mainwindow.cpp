// The main window: the start-up choice of company, the change of company
// and its caption, the menus and the toolbar, and the closing question.

#include "shelltestlab.h"

#include "companysession.h"
#include "secretstore.h"
#include "smssettings.h"

#include "commandtable.h"
#include "desktopsetup.h"
#include "lockkeys.h"
#include "tbrwemp.h"
#include "tdm1.h"
#include "taboutform.h"
#include "tprincipal.h"
#include "windowregistry.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace molvar;

namespace {

using Answer = PromptService::Answer;

// Code and name pairs handed to ShellTestLab; the "remembered but gone" row of startUp depends on
// no pair having code 0009, and the expected captions are built as "[code name]" from these pairs.
const QList<QPair<QString, QString>> kTwoCompanies = {
    {QStringLiteral("0001"), QStringLiteral("Laboratorio Norte")},
    {QStringLiteral("0002"), QStringLiteral("Prótesis Sur")},
};

// What a list hook did: how often the list was shown.
struct ListScript
{
    // Counts each time the hook received a Tbrwemp, so it stays 0 when the remembered company is
    // opened without the list.
    int shown = 0;
};

// Answers the company list by selecting `code`, or with "Salir" when
// `code` is empty.
ModalRunner::Hook answerList(ListScript &script, const QString &code)
{
    // The script is captured by reference so the test reads the count after the call, while the
    // code is copied because the argument may be a temporary.
    return [&script, code](QDialog &d) {
        // Any dialog other than the company list is rejected without being counted, so other modal
        // dialogs run during the same call do not change shown.
        auto *list = qobject_cast<Tbrwemp *>(&d);
        if (!list)
            return int(QDialog::Rejected);
        ++script.shown;
        list->show();
        if (code.isEmpty()) {
            list->quit();
        } else {
            list->setCurrentCode(code);
            list->selectCompany();
        }
        // The dialog's own result, set by quit or selectCompany, is returned in place of a modal
        // run's result, so the caller sees the same code either way.
        return list->result();
    };
}

// Flattens a menu into strings: a submenu becomes ">" plus its title, so it cannot be confused
// with a plain item of the same text, and a separator gives its empty text.
QStringList itemsOf(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out.append(a->menu() ? QStringLiteral(">") + a->menu()->title() : a->text());
    return out;
}

// Returns the first top-level menu whose title matches exactly, including any "&" accelerator
// marker, or nullptr; the callers use the result without a check.
QMenu *menuNamed(const QMenuBar *bar, const QString &title)
{
    for (QAction *a : bar->actions()) {
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    }
    return nullptr;
}

} // namespace

// Each test builds its own ShellTestLab through lab(), and cleanup drops it afterwards, so no
// session, settings or files carry over between tests or data rows.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and every data row; resetting destroys the lab, and with it
    // the session the next row would otherwise share.
    void cleanup() { m_lab.reset(); }

    // The remembered company opens without the list, unless empresas no
    // longer has it (or none is remembered): then the list asks.
    void startUp_data()
    {
        // remembered is the code stored before start-up, listShown the times the list must appear,
        // and caption the expected window title.
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("listShown");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none remembered") << QString() << 1 << QStringLiteral("Molvar [0001 Laboratorio Norte]");
        QTest::newRow("remembered") << QStringLiteral("0002") << 0 << QStringLiteral("Molvar [0002 Prótesis Sur]");
        QTest::newRow("remembered but gone") << QStringLiteral("0009") << 1
                                             << QStringLiteral("Molvar [0001 Laboratorio Norte]");
    }

    // For "remembered", 0002 exists, so shown stays 0 and the caption names 0002; for "remembered
    // but gone", 0009 is missing, the list appears once, and the hook's 0001 becomes the company.
    void startUp()
    {
        QFETCH(QString, remembered);
        QFETCH(int, listShown);
        QFETCH(QString, caption);
        lab(kTwoCompanies);
        // An empty value stores nothing, leaving the lab's default settings, which for the first
        // row means no remembered company.
        if (!remembered.isEmpty())
            m_lab->session->settings().setRememberedCompany(remembered);
        ListScript script;
        // The hook always answers 0001, so it only decides the result in rows where the list is
        // actually shown.
        ModalRunner::setHook(answerList(script, QStringLiteral("0001")));
        Tprincipal window(*m_lab->session);
        QVERIFY(window.startCompany());
        QCOMPARE(script.shown, listShown);
        QCOMPARE(window.windowTitle(), caption);
        QVERIFY(m_lab->session->company());
        // The company actually opened is written back as the remembered one, whichever path was
        // taken.
        QCOMPARE(m_lab->session->settings().rememberedCompany(), m_lab->session->company()->companyCode());
    }

    // The empty code makes the hook press "Salir": startCompany then reports failure, and the
    // session is left with no company.
    void startUpEndsWithSalir()
    {
        lab(kTwoCompanies);
        ListScript script;
        ModalRunner::setHook(answerList(script, QString()));
        Tprincipal window(*m_lab->session);
        QVERIFY(!window.startCompany());
        QVERIFY(!m_lab->session->company());
    }

    void startUpReadsThePrintingPreferences()
    {
        lab(kTwoCompanies);
        m_lab->session->settings().setRememberedCompany(QStringLiteral("0001"));
        {
            // The QSettings object is scoped so it is destroyed, and its values written to the
            // file, before the window reads them.
            QSettings ini(m_lab->session->settings().iniFile(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Impresoras/Facturas"), QStringLiteral("Laser"));
            ini.setValue(QStringLiteral("Listados/Papel"), 2);
            ini.setValue(QStringLiteral("Listados/Ancho"), 120);
            ini.setValue(QStringLiteral("Listados/Alto"), 80);
        }
        {
            // This block destroys the window before the file is changed, so the checks below read
            // the values held by the session and not by the window.
            Tprincipal window(*m_lab->session);
            QVERIFY(window.startCompany());
            QCOMPARE(window.printing().invoicePrinter, QStringLiteral("Laser"));
            QCOMPARE(window.printing().paperWidth, 120);
            QCOMPARE(window.printing().paperHeight, 80);
        }
        // Kept on the session for the windows that print, whatever the
        // file holds now.
        QSettings(m_lab->session->settings().iniFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Impresoras/Facturas"), QStringLiteral("Otra"));
        QCOMPARE(m_lab->session->printing().invoicePrinter, QStringLiteral("Laser"));
        // The paper kind is checked only on the session, against the value 2 written above.
        QCOMPARE(m_lab->session->printing().paper, 2);
        QCOMPARE(m_lab->session->printing().paperHeight, 80);
    }

    // The SMS account of sms.ini in the data folder is kept on the session,
    // its password taken from the store.
    void startUpReadsTheSmsAccount()
    {
        lab(kTwoCompanies);
        // sms.ini is looked up under the workspace's data root, not in the per-user ini used for
        // printing.
        const QString root = m_lab->session->workspace().folder().root();
        {
            // The password is first written in plain text under "Clave" to check what
            // readSmsAccount does with it.
            QSettings ini(SmsSettings::iniFile(root), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Usuario"), QStringLiteral("lab"));
            ini.setValue(QStringLiteral("Clave"), QStringLiteral("s3creta"));
            ini.setValue(QStringLiteral("Cuenta"), QStringLiteral("C-77"));
        }
        // A fresh temporary folder gives the file-backed store an empty place to work, and it is
        // removed when the test ends.
        QTemporaryDir user;
        SecretStore store(user.path(), SecretStore::Backend::File);
        QVERIFY(m_lab->session->readSmsAccount(store));
        QCOMPARE(m_lab->session->sms().user, QStringLiteral("lab"));
        QCOMPARE(m_lab->session->sms().password, QStringLiteral("s3creta"));
        QCOMPARE(m_lab->session->sms().account, QStringLiteral("C-77"));
        // After reading, "Clave" is no longer in sms.ini, while the session still holds the
        // password, so the plain text does not stay in the file.
        QVERIFY(!QSettings(SmsSettings::iniFile(root), QSettings::IniFormat).contains(QStringLiteral("Clave")));
    }

    // 0001 is remembered so startCompany needs no list; the hook installed afterwards answers only
    // the change of company.
    void changingCompany()
    {
        lab(kTwoCompanies);
        m_lab->session->settings().setRememberedCompany(QStringLiteral("0001"));
        Tprincipal window(*m_lab->session);
        QVERIFY(window.startCompany());
        QCOMPARE(window.windowTitle(), QStringLiteral("Molvar [0001 Laboratorio Norte]"));
        // A child window open before the change is closed first.
        window.workArea()->addSubWindow(new QLabel(QStringLiteral("hija")))->show();

        ListScript script;
        ModalRunner::setHook(answerList(script, QStringLiteral("0002")));
        // The spy confirms that a change that ends with a company chosen does not ask the program
        // to terminate.
        QSignalSpy terminate(&window, &Tprincipal::terminateRequested);
        // The change is reached through the menu action looked up by its text, the same path a
        // user takes.
        window.action(QStringLiteral("Cambio empresa"))->trigger();
        QCOMPARE(script.shown, 1);
        QVERIFY(window.workArea()->subWindowList().isEmpty());
        QCOMPARE(window.windowTitle(), QStringLiteral("Molvar [0002 Prótesis Sur]"));
        QCOMPARE(m_lab->session->company()->companyCode(), QStringLiteral("0002"));
        QCOMPARE(m_lab->session->settings().rememberedCompany(), QStringLiteral("0002"));
        QCOMPARE(terminate.count(), 0);
    }

    // changeCompany is called directly; answering the list with "Salir" emits terminateRequested
    // exactly once.
    void salirDuringAChangeEndsTheProgram()
    {
        lab(kTwoCompanies);
        m_lab->session->settings().setRememberedCompany(QStringLiteral("0001"));
        Tprincipal window(*m_lab->session);
        QVERIFY(window.startCompany());
        ListScript script;
        ModalRunner::setHook(answerList(script, QString()));
        QSignalSpy terminate(&window, &Tprincipal::terminateRequested);
        window.changeCompany();
        QCOMPARE(terminate.count(), 1);
        // Ending the program asks nothing more.
        window.show();
        // close succeeds with no closing question recorded, because the program was already asked
        // to end.
        QVERIFY(window.close());
        QVERIFY(m_lab->prompts.prompts().isEmpty());
    }

    void menus()
    {
        // No companies and no startCompany: the menus are checked on a window with no company
        // open.
        lab();
        Tprincipal window(*m_lab->session);
        const QMenuBar *bar = window.menuBar();
        QStringList titles;
        for (const QAction *a : bar->actions())
            titles.append(a->text());
        // Top-level titles are compared as raw action texts, so the "&" of "&Ficheros" must match.
        QCOMPARE(titles, QStringList({QStringLiteral("&Ficheros"), QStringLiteral("Procesos"),
                                      QStringLiteral("Informes"), QStringLiteral("Utilidades"),
                                      QStringLiteral("Ventana")}));
        const QMenu *files = menuNamed(bar, QStringLiteral("&Ficheros"));
        // Lists are compared in full and in order, so adding, removing or reordering any item
        // means updating the expected list.
        QCOMPARE(itemsOf(files), QStringList({QStringLiteral(">Ficheros maestros"),
                                              QStringLiteral(">Ficheros auxiliares"), QStringLiteral("Parametros"),
                                              QStringLiteral("Cambio empresa")}));
        // Index 0 is the "Ficheros maestros" submenu and index 1, below, is "Ficheros auxiliares",
        // following the order checked just above.
        QCOMPARE(itemsOf(files->actions().at(0)->menu()),
                 QStringList({QStringLiteral("Pacientes"), QStringLiteral("Clinicas"),
                              QStringLiteral("Dentistas - Prescriptores"), QStringLiteral("Proveedores"),
                              QStringLiteral("Trabajos"), QStringLiteral("Materiales"), QStringLiteral("Protocolos"),
                              QStringLiteral("Contactos"), QStringLiteral("Conceptos de gastos"),
                              QStringLiteral("Series facturas"), QStringLiteral("Plantillas email")}));
        QCOMPARE(itemsOf(files->actions().at(1)->menu()),
                 QStringList({QStringLiteral("Formas de pago"), QStringLiteral("Provincias"),
                              QStringLiteral("Cuentas contables"), QStringLiteral("Tipos de contactos"),
                              QStringLiteral("Tipos de articulos"), QStringLiteral("Colores protesis"),
                              QStringLiteral("Tecnico laboratorio"), QStringLiteral("Tipos de trabajos - protesis"),
                              QStringLiteral("Tipos de prueba"), QStringLiteral("Tipos de lotes")}));
        QCOMPARE(itemsOf(menuNamed(bar, QStringLiteral("Procesos"))),
                 QStringList({QStringLiteral("Ordenes de trabajo"), QStringLiteral("Albaranes clinicas"),
                              QStringLiteral("Mantenimiento facturas"), QStringLiteral("Planificación trabajos"),
                              QStringLiteral("Facturas de gastos"), QStringLiteral("Movimientos de caja"),
                              QStringLiteral("Cobros pendientes"), QStringLiteral("Pagos pendientes"),
                              QStringLiteral("Buscar lote")}));
        QCOMPARE(itemsOf(menuNamed(bar, QStringLiteral("Informes"))),
                 QStringList({QStringLiteral("Informes predefinidos"), QStringLiteral("Plantillas"),
                              QStringLiteral("Generador de informes"), QStringLiteral("Antigüedad de saldos")}));
        QCOMPARE(itemsOf(menuNamed(bar, QStringLiteral("Utilidades"))),
                 QStringList({QStringLiteral("Configurar impresoras"), QStringLiteral("Copias de seguridad"),
                              QStringLiteral("Regenerar tablas"), QStringLiteral("Importar datos de otra instalación"),
                              QStringLiteral("Simulador prestamo"),
                              QStringLiteral("Ayuda"), QStringLiteral("Acerca de...")}));
        QCOMPARE(itemsOf(menuNamed(bar, QStringLiteral("Ventana"))),
                 QStringList({QStringLiteral("Mosaico vertical"), QStringLiteral("Mosaico horizontal"),
                              QStringLiteral("Cascada"), QStringLiteral("Organizar"),
                              QStringLiteral("Minimizar todas"), QStringLiteral("Maximizar todas"),
                              QStringLiteral("Cerrar todas")}));
    }

    // Commands whose window does not exist yet are disabled; the change of
    // company and the items without an action are enabled.
    void enabledCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Pacientes") << QStringLiteral("Pacientes") << false;
        QTest::newRow("Parametros") << QStringLiteral("Parametros") << false;
        QTest::newRow("Planificación trabajos") << QStringLiteral("Planificación trabajos") << false;
        QTest::newRow("Copias de seguridad") << QStringLiteral("Copias de seguridad") << false;
        QTest::newRow("Simulador prestamo") << QStringLiteral("Simulador prestamo") << false;
        QTest::newRow("Buscar lote") << QStringLiteral("Buscar lote") << false;
        QTest::newRow("Cambio empresa") << QStringLiteral("Cambio empresa") << true;
        QTest::newRow("Pagos pendientes") << QStringLiteral("Pagos pendientes") << true;
        QTest::newRow("Ayuda") << QStringLiteral("Ayuda") << true;
        QTest::newRow("Cascada") << QStringLiteral("Cascada") << true;
        QTest::newRow("Cerrar todas") << QStringLiteral("Cerrar todas") << true;
    }

    // QTEST compares the action's state against the "enabled" column of the current row.
    void enabledCommands()
    {
        QFETCH(QString, item);
        lab();
        Tprincipal window(*m_lab->session);
        // A missing action would make the following lines dereference a null pointer, so its
        // presence is verified first.
        QVERIFY(window.action(item));
        QTEST(window.action(item)->isEnabled(), "enabled");
        // Each enabled item is triggered to show that it raises no prompt; "Cambio empresa" is
        // left out because triggering it starts the company list, which this test gives no answer
        // for.
        if (window.action(item)->isEnabled() && item != QLatin1String("Cambio empresa")) {
            window.action(item)->trigger();
            QVERIFY(m_lab->prompts.prompts().isEmpty());
        }
    }

    // Separators are written as "|" so their position in the toolbar is checked too.
    void toolbarAndStatusBar()
    {
        lab();
        Tprincipal window(*m_lab->session);
        QToolBar *bar = window.shortcutBar();
        QCOMPARE(bar->windowTitle(), QStringLiteral("Accesos directos"));
        QStringList texts;
        for (const QAction *a : bar->actions())
            texts.append(a->isSeparator() ? QStringLiteral("|") : a->text());
        // Toolbar texts differ from the menu texts ("Dentistas", "Mto. Facturas", "Gen.Informes",
        // "Parámetros"), so they must be compared against this list and not the menus.
        QCOMPARE(texts, QStringList({QStringLiteral("Pacientes"), QStringLiteral("|"), QStringLiteral("Clinicas"),
                                     QStringLiteral("Dentistas"), QStringLiteral("Trabajos"),
                                     QStringLiteral("Ordenes de trabajo"), QStringLiteral("Albaranes clinicas"),
                                     QStringLiteral("Mto. Facturas"), QStringLiteral("Proveedores"),
                                     QStringLiteral("Gen.Informes"), QStringLiteral("Planificación trabajos"),
                                     QStringLiteral("Parámetros"), QStringLiteral("Cambio empresa")}));
        // The first button, "Pacientes", is disabled like its menu command, while the last,
        // "Cambio empresa", is enabled.
        QVERIFY(!bar->actions().constFirst()->isEnabled());
        QVERIFY(bar->actions().constLast()->isEnabled());

        QStringList labels;
        // findChildren searches the whole status bar recursively, and only presence is checked,
        // not order.
        for (const QLabel *l : window.statusBar()->findChildren<QLabel *>())
            labels.append(l->text());
        QVERIFY(labels.contains(QStringLiteral("Bloq Mayús")));
        QVERIFY(labels.contains(QStringLiteral("Bloq Num")));
    }

    // A registered window kind enables its command; the command opens one
    // child window and brings it back when it is open, even minimised.
    void aRegisteredListOpensOnce()
    {
        // Window kinds are registered through a static call and outlive the window, so the kind is
        // unregistered after the block has destroyed the window.
        lab();
        int created = 0;
        // created counts factory calls, to show that the second run of the command reuses the open
        // window instead of building another.
        WindowRegistry::registerKind(QStringLiteral("Tbrwcolores"), [&](CompanySession &, QWidget *) {
            ++created;
            return new QLabel(QStringLiteral("colores"));
        });
        {
            Tprincipal window(*m_lab->session);
            QVERIFY(window.action(QStringLiteral("Colores protesis"))->isEnabled());
            window.runCommand(QStringLiteral("Colores protesis"));
            QCOMPARE(window.workArea()->subWindowList().size(), 1);
            QMdiSubWindow *sub = window.workArea()->subWindowList().constFirst();
            // The label's text is "colores", but its window title is the command's text, so the
            // title is set outside the factory.
            QCOMPARE(sub->widget()->windowTitle(), QStringLiteral("Colores protesis"));
            sub->showMinimized();
            window.runCommand(QStringLiteral("Colores protesis"));
            QCOMPARE(created, 1);
            QCOMPARE(window.workArea()->subWindowList().size(), 1);
            // Running the command again restores the minimised window as well as reusing it.
            QVERIFY(!sub->isMinimized());
        }
        WindowRegistry::unregisterKind(QStringLiteral("Tbrwcolores"));
    }

    // The "Ventana" items arrange the child windows and list them; a list
    // opened while another is maximised opens maximised, filling the area.
    void windowMenu()
    {
        // The three kinds are opened through "Contactos", "Conceptos de gastos" and "Formas de
        // pago".
        lab();
        const QStringList kinds = {QStringLiteral("Tbrwcontactos"), QStringLiteral("Tbrwgastos"),
                                   QStringLiteral("Tbrwfpagos")};
        for (const QString &kind : kinds)
            WindowRegistry::registerKind(kind, [kind](CompanySession &, QWidget *) { return new QLabel(kind); });
        {
            Tprincipal window(*m_lab->session);
            // The window is sized, shown and exposed so the work area's viewport has a real size
            // for the geometry checks below.
            window.resize(1200, 800);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QMdiArea *area = window.workArea();
            window.runCommand(QStringLiteral("Contactos"));
            window.runCommand(QStringLiteral("Conceptos de gastos"));
            QCOMPARE(area->subWindowList().size(), 2);

            area->activeSubWindow()->showMaximized();
            window.runCommand(QStringLiteral("Formas de pago"));
            QMdiSubWindow *third = area->activeSubWindow();
            // The expected title differs from the command text, so a window's caption is not
            // always the text of the command that opened it.
            QCOMPARE(third->widget()->windowTitle(), QStringLiteral("Formas de pagos"));
            QVERIFY(third->isMaximized());
            // A maximised child fills the viewport rectangle exactly.
            QCOMPARE(third->geometry(), area->viewport()->rect());

            // The viewport is captured once so every layout below is measured against the same
            // rectangle.
            const QRect viewport = area->viewport()->rect();
            window.action(QStringLiteral("Mosaico vertical"))->trigger();
            for (QMdiSubWindow *sub : area->subWindowList()) {
                QVERIFY(!sub->isMaximized());
                QCOMPARE(sub->height(), viewport.height());
                // Three windows side by side each get about a third of the width; with a width of
                // 1000, 1000 / 3 is 333, and the one-pixel slack absorbs the leftover pixel.
                QVERIFY(qAbs(sub->width() - viewport.width() / 3) <= 1);
            }
            window.action(QStringLiteral("Mosaico horizontal"))->trigger();
            for (QMdiSubWindow *sub : area->subWindowList()) {
                QCOMPARE(sub->width(), viewport.width());
                QVERIFY(qAbs(sub->height() - viewport.height() / 3) <= 1);
            }
            window.action(QStringLiteral("Minimizar todas"))->trigger();
            for (QMdiSubWindow *sub : area->subWindowList())
                QVERIFY(sub->isMinimized());
            // The work area shows one maximised window at a time: the others
            // come back from their icons behind it.
            window.action(QStringLiteral("Maximizar todas"))->trigger();
            for (QMdiSubWindow *sub : area->subWindowList())
                QVERIFY(!sub->isMinimized());
            // After "Maximizar todas" only the active window is checked as maximised, in line with
            // the comment above.
            QVERIFY(area->activeSubWindow()->isMaximized());
            window.action(QStringLiteral("Cascada"))->trigger();
            // Starting from (-1, -1) lets a first window at (0, 0) pass; each later window must
            // then sit strictly right of and below the one before it, in list order.
            QPoint previous(-1, -1);
            for (QMdiSubWindow *sub : area->subWindowList()) {
                QVERIFY(!sub->isMaximized());
                QVERIFY(sub->pos().x() > previous.x() && sub->pos().y() > previous.y());
                previous = sub->pos();
            }

            // The menu lists the open windows; choosing one activates it.
            QMenu *menu = menuNamed(window.menuBar(), QStringLiteral("Ventana"));
            // Emitting aboutToShow makes the menu rebuild its window list without opening it on
            // screen.
            QMetaObject::invokeMethod(menu, "aboutToShow");
            const QStringList items = itemsOf(menu);
            // After the seven fixed items come a separator, with empty text, and one entry per
            // open window, numbered in opening order.
            QCOMPARE(items.mid(7), (QStringList{QString(), QStringLiteral("&1 Contactos"),
                                                QStringLiteral("&2 Grupos de gastos"), QStringLiteral("&3 Formas de pagos")}));
            // Index 8 is the entry "&1 Contactos", the first after the separator.
            menu->actions().at(8)->trigger();
            QCOMPARE(area->activeSubWindow()->widget()->windowTitle(), QStringLiteral("Contactos"));
            QMetaObject::invokeMethod(menu, "aboutToShow");
            // Rebuilding again leaves the size unchanged, so the window entries are replaced, not
            // added a second time.
            QCOMPARE(itemsOf(menu).size(), items.size());

            window.action(QStringLiteral("Cerrar todas"))->trigger();
            QCOMPARE(area->subWindowList().size(), 0);
            QMetaObject::invokeMethod(menu, "aboutToShow");
            // With no child windows, only the seven fixed items remain and the separator goes too.
            QCOMPARE(itemsOf(menu).size(), 7);
        }
        for (const QString &kind : kinds)
            WindowRegistry::unregisterKind(kind);
    }

    // The toolbar shows an icon on every button; the program's Spanish
    // translation of Qt's own texts is there to load.
    void iconsAndQtTexts()
    {
        // The icon theme is installed before the window is built so the toolbar actions can get
        // their icons.
        DesktopSetup::installIconTheme();
        lab();
        Tprincipal window(*m_lab->session);
        for (const QAction *a : window.shortcutBar()->actions()) {
            // The failure message names the action whose icon is missing.
            if (!a->isSeparator())
                QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
        }
        QVERIFY(DesktopSetup::installTranslations());
        // The translation is checked on Qt's own "QLineEdit" context, showing the translator
        // covers Qt's texts and not only the program's.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Deshacer"));
    }

    // A modal command creates its dialog, shows it modally and destroys it.
    void aboutIsModal()
    {
        lab();
        // registerWindow makes "Acerca de..." enabled; it registers the kind "TAboutForm", which
        // is unregistered at the end.
        TAboutForm::registerWindow();
        {
            Tprincipal window(*m_lab->session);
            QVERIFY(window.action(QStringLiteral("Acerca de..."))->isEnabled());
            // The QPointer becomes null once the dialog is deleted, so after the trigger returns
            // it shows whether the dialog was destroyed.
            QPointer<QDialog> shown;
            QString caption;
            // The hook accepts straight away, recording the dialog and its caption without running
            // an event loop.
            ModalRunner::setHook([&](QDialog &d) {
                shown = &d;
                caption = d.windowTitle();
                return int(QDialog::Accepted);
            });
            window.action(QStringLiteral("Acerca de..."))->trigger();
            QCOMPARE(caption, QStringLiteral("Acerca de Molvar ..."));
            QVERIFY(shown.isNull()); // destroyed after showing
        }
        WindowRegistry::unregisterKind(QStringLiteral("TAboutForm"));
    }

    void closingAsks_data()
    {
        // answer is queued as the reply to the closing question, and closed is what close() must
        // return.
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("yes") << Answer::Yes << true;
        QTest::newRow("no") << Answer::No << false;
    }

    void closingAsks()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, closed);
        lab();
        Tprincipal window(*m_lab->session);
        window.show();
        m_lab->prompts.queueAnswer(answer);
        // On "No", close returns false and the window stays visible; on "Yes" it closes and is
        // hidden.
        QCOMPARE(window.close(), closed);
        QCOMPARE(window.isVisible(), !closed);
        // Exactly one question is asked per close, with the caption, text and Yes/No buttons
        // checked below.
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        QCOMPARE(m_lab->prompts.last().caption, QStringLiteral("Atención"));
        QCOMPARE(m_lab->prompts.last().text, QStringLiteral("¿Terminar ahora la ejecución de la aplicación?"));
        QCOMPARE(m_lab->prompts.last().buttons, PromptService::Buttons::YesNo);
    }

    // The menu of the notification-area icon: its items, and "Salir" closes
    // the main window through the closing question.
    void trayMenu()
    {
        // Separators are written as "-" to check where the separator sits among the tray items.
        lab();
        Tprincipal window(*m_lab->session);
        window.show();
        QStringList items;
        for (const QAction *a : window.trayMenu()->actions())
            items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{QStringLiteral("Configurar impresora"), QStringLiteral("Acerca de..."),
                                     QStringLiteral("-"), QStringLiteral("Salir")}));
        // Answering "No" shows that the tray's "Salir" goes through the same closing question and
        // that the window stays open.
        m_lab->prompts.queueAnswer(Answer::No);
        window.trayMenu()->actions().constLast()->trigger();
        QCOMPARE(m_lab->prompts.last().text, QStringLiteral("¿Terminar ahora la ejecución de la aplicación?"));
        QVERIFY(window.isVisible());
    }

    // Without the keyboard's indicators (the offscreen platform), the lock
    // indicators follow the lock keys pressed in the program.
    void lockIndicatorsFollowTheKeys()
    {
        lab();
        Tprincipal window(*m_lab->session);
        window.show();
        // On the offscreen platform the keyboard's own lock state is not available, so the
        // indicators must follow the key presses.
        QVERIFY(!LockKeys::platformState());
        QVERIFY(!window.capsIndicator()->isEnabled());
        QVERIFY(!window.numIndicator()->isEnabled());
        auto *edit = new QLineEdit(&window);
        edit->show();
        edit->setFocus();
        // The window is made active so the key clicks reach the focused line edit under the
        // offscreen platform.
        QApplication::setActiveWindow(&window);
        QTest::keyClick(edit, Qt::Key_CapsLock);
        // The indicators are refreshed explicitly after the keys so the check does not depend on
        // when an update would otherwise run.
        window.updateLockIndicators();
        QVERIFY(window.capsIndicator()->isEnabled());
        QVERIFY(!window.numIndicator()->isEnabled());
        QTest::keyClick(edit, Qt::Key_NumLock);
        // Num Lock turns on, and a second Caps Lock press turns caps back off, so only the Num
        // indicator ends enabled.
        QTest::keyClick(edit, Qt::Key_CapsLock);
        window.updateLockIndicators();
        QVERIFY(!window.capsIndicator()->isEnabled());
        QVERIFY(window.numIndicator()->isEnabled());
    }

    // The wallpaper of bmp/ sits centred on white; without it the work
    // area is plain white.
    void wallpaper_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("present") << true;
        QTest::newRow("missing") << false;
    }

    void wallpaper()
    {
        QFETCH(bool, present);
        lab();
        if (present) {
            // A 20 by 10 picture is much smaller than the work area, so when it is centred its
            // middle is red and the corners stay white.
            QImage picture(20, 10, QImage::Format_RGB32);
            picture.fill(Qt::red);
            // The picture is saved under the lab's home, in bmp/ and under the file name the
            // window reads.
            QVERIFY(picture.save(m_lab->env.home() + QStringLiteral("/bmp/fondo800x600.bmp")));
        }
        Tprincipal window(*m_lab->session);
        window.resize(400, 300);
        window.show();
        const QBrush background = window.workArea()->background();
        if (!present) {
            QCOMPARE(background.color(), QColor(Qt::white));
            QVERIFY(background.texture().isNull());
            return;
        }
        const QImage image = background.texture().toImage();
        // The texture covers the whole work area, with the picture painted centred inside it.
        QCOMPARE(image.size(), window.workArea()->size());
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    }

    void spanishForms()
    {
        lab();
        Tprincipal window(*m_lab->session);
        // Building the window sets the default locale, so decimals use a comma and dates print day
        // first with zero padding.
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(QLocale().toString(QDate(2026, 3, 4), QStringLiteral("dd/MM/yyyy")), QStringLiteral("04/03/2026"));
    }

private:
    // Replaces any previous lab; the default empty list suits tests that never open a company.
    void lab(const QList<QPair<QString, QString>> &companies = {})
    {
        m_lab = std::make_unique<ShellTestLab>(companies);
    }

    // Owns the lab for the current test; cleanup resets it after every test and data row.
    std::unique_ptr<ShellTestLab> m_lab;
};

// QTEST_MAIN creates the application object and runs every private slot as a test, in declaration
// order.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
