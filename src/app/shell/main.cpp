// The molvar program: start-up, the main window and the event loop.
//
//   molvar [--home CARPETA]
//
// The data folder is --home, else $MOLVAR_HOME, else ~/Molvar; the engine
// comes from molvar.ini ([Database]); the user's work folder is
// $MOLVAR_WORK_DIR, else the application-data folder + tmp_molvar.

#include "companysession.h"
#include "databaseerror.h"
#include "desktopsetup.h"
#include "folderlists.h"
#include "instanceguard.h"
#include "documentswindows.h"
#include "expenseswindows.h"
#include "invoicingwindows.h"
#include "moneywindows.h"
#include "maintenancewindows.h"
#include "migrationwindows.h"
#include "planningwindows.h"
#include "masterswindows.h"
#include "messagingwindows.h"
#include "catalogwindows.h"
#include "reportswindows.h"
#include "promptservice.h"
#include "secretstore.h"
#include "startupfailure.h"
#include "startupsettings.h"
#include "taboutform.h"
#include "testilo.h"
#include "tempresadlg.h"
#include "tmcarga.h"
#include "tprincipal.h"
#include "workfolder.h"
#include "workspace.h"

#include <QApplication>
#include <QSessionManager>
#include <QStringList>

#include <exception>
#include <memory>

using namespace molvar;

namespace {

void showFailure(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Error"), text, PromptService::Icon::Error);
}

// The value of --home DIR or --home=DIR; empty when not given.
QString homeOption(const QStringList &args)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--home") && i + 1 < args.size())
            return args.at(i + 1);
        if (args.at(i).startsWith(QLatin1String("--home=")))
            return args.at(i).mid(7);
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // No display name: the platform would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("Molvar"));
    DesktopSetup::installTranslations();
    DesktopSetup::installIconTheme();

    // One running program per user.
    InstanceGuard guard;
    if (guard.acquire() != InstanceGuard::State::Acquired) {
        showFailure(InstanceGuard::message(guard.state()));
        return 1;
    }

    auto splash = std::make_unique<Tmcarga>();
    splash->showNow();

    try {
        const WorkFolder work = WorkFolder::fromEnvironment();
        work.prepare();

        CompanySession session(Workspace::fromEnvironment(homeOption(QApplication::arguments())),
                               StartupSettings::fromEnvironment());
        // Every window reachable from the menus registers before the menus
        // are built.
        TAboutForm::registerWindow();
        Tempresadlg::registerWindow();
        MastersWindows::registerAll();
        DocumentsWindows::registerAll();
        InvoicingWindows::registerAll();
        ExpensesWindows::registerAll();
        MoneyWindows::registerAll();
        MaintenanceWindows::registerAll();
        MigrationWindows::registerAll();
        PlanningWindows::registerAll();
        MessagingWindows::registerAll();
        CatalogWindows::registerAll();
        ReportsWindows::registerAll();
        std::unique_ptr<Tprincipal> mainWindow;
        StartupFailure::during(StartupFailure::Stage::MainWindow, [&] {
            mainWindow = std::make_unique<Tprincipal>(session);
            // The SMS account, kept for the whole run; its password comes
            // from the secret store (and leaves an old sms.ini).
            session.readSmsAccount(SecretStore(FolderLists::settingsFolder()));
        });
        Tprincipal &window = *mainWindow;
        StartupFailure::during(StartupFailure::Stage::GlobalTables, [&] { session.openGlobals(); });
        // The grid style sheets shared by every list window.
        Testilo::instance().load(Testilo::programFile(session.workspace().folder().root()));
        // The private work tables come fresh from the templates at every start.
        work.copyWorkTables(session.workspace().folder());

        window.showMaximized();
        splash.reset();
        if (!window.startCompany())
            return 1;
        QObject::connect(&window, &Tprincipal::terminateRequested, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        // The session may not end under a running program: its tables
        // would be left half-written.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager &manager) {
            if (manager.allowsInteraction()) {
                PromptService::instance().showMessage(QStringLiteral("Molvar"),
                                                      QStringLiteral(" Debe salir de Molvar antes de apagar el sistema. "),
                                                      PromptService::Icon::Warning);
                manager.release();
            }
            manager.cancel();
        });
        return app.exec();
    } catch (const StartupFailure &f) {
        splash.reset();
        PromptService::instance().showMessage(f.caption(), f.text(),
                                              f.isInformation() ? PromptService::Icon::Information
                                                                : PromptService::Icon::Error);
    } catch (...) {
        // An ordinary error shows its own message; only a failure of
        // unknown kind has none.
        splash.reset();
        const QString message = StartupFailure::currentMessage();
        showFailure(message.isEmpty() ? QStringLiteral("Fallo de excepción general") : message);
    }
    return 1;
}
