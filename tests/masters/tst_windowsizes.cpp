// Every window of the menus, and the editor each list opens on "Añadir",
// fits a 1366x768 screen with its title bar and a task bar: neither its
// least size nor the size it opens at is larger.

#include "commandtable.h"
#include "companysession.h"
#include "documentswindows.h"
#include "invoicingwindows.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "shelltestlab.h"
#include "tbrw2007.h"
#include "twndbrowers.h"
#include "windowregistry.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// The room is the full width of 1366 and a height of 768 minus 40 and 30 for the task bar and the
// title bar, that is 1366x698.
const QSize kRoom(1366, 768 - 40 - 30);

// The least size is the larger of minimumSizeHint and minimumSize in each dimension, and the
// opening size is sizeHint grown to that least size. For example, a minimumSizeHint of 400x300 and
// a sizeHint of 1000x720 give "opens at 1000x720", because 720 exceeds 698. An empty string means
// the widget fits.
QString tooLarge(const QString &what, const QWidget &w)
{
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    const QSize hint = w.sizeHint().expandedTo(least);
    QStringList faults;
    if (least.width() > kRoom.width() || least.height() > kRoom.height())
        faults.append(QStringLiteral("least %1x%2").arg(least.width()).arg(least.height()));
    if (hint.width() > kRoom.width() || hint.height() > kRoom.height())
        faults.append(QStringLiteral("opens at %1x%2").arg(hint.width()).arg(hint.height()));
    return faults.isEmpty() ? QString() : what + QStringLiteral(": ") + faults.join(QStringLiteral(", "));
}

} // namespace

class TestWindowSizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The masters', documents' and invoicing windows are registered so that the menu commands can
    // be built through WindowRegistry.
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
        DocumentsWindows::registerAll();
        InvoicingWindows::registerAll();
    }

    void everyWindowFitsASmallScreen()
    {
        // A local lab is enough because the whole check runs in this one test.
        ShellTestLab lab({{QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        lab.session->selectCompany(QStringLiteral("0001"));
        QStringList faults;
        QStringList seen;
        // Every modal dialog reached through ModalRunner is shown, measured, named by its class
        // and rejected, so no editor stores anything.
        ModalRunner::setHook([&](QDialog &d) {
            d.show();
            const QString fault = tooLarge(QString::fromLatin1(d.metaObject()->className()), d);
            if (!fault.isEmpty())
                faults.append(fault);
            seen.append(QString::fromLatin1(d.metaObject()->className()));
            d.reject();
            return int(QDialog::Rejected);
        });
        // Commands with no kind, or with a kind the registry lacks, are skipped, as are factories
        // that return null.
        for (const CommandTable::Command &c : CommandTable::commands()) {
            if (c.kind.isEmpty() || !WindowRegistry::has(c.kind))
                continue;
            std::unique_ptr<QWidget> w(WindowRegistry::factory(c.kind)(*lab.session, nullptr));
            if (!w)
                continue;
            // The unique_ptr deletes the window, so closing it must not delete it as well.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->show();
            const QString fault = tooLarge(c.kind, *w);
            if (!fault.isEmpty())
                faults.append(fault);
            // A grid window opens its editor with addRecord and a lookup window with newRecord.
            // Either way the editor passes through the modal hook above.
            if (auto *grid = qobject_cast<Tbrw2007 *>(w.get()))
                grid->addRecord();
            else if (auto *lookup = qobject_cast<Twndbrowers *>(w.get()))
                lookup->newRecord();
            w->close();
        }
        // The hook captures this function's locals, so it is cleared before they go out of scope.
        ModalRunner::setHook({});
        // At least five editors must have been measured, to show that the hook really ran. On
        // failure, the message lists the classes seen.
        QVERIFY2(seen.size() >= 5, qPrintable(seen.join(QLatin1Char(' '))));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

private:
    // The directory outlives the test so that the work path set in initTestCase stays valid.
    QTemporaryDir m_work;
};

QTEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
