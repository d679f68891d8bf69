// The report file catalogue and the reports tree on both engines: the
// catalogue rebuilt from the REPORT folder in one transaction (refused,
// untouched, when the folder cannot be read), a deleted file takes its
// entry, a file filed under a category of the tree once, and the delivered
// tree installed only into an empty one.

#include "database.h"
#include "reportcatalog.h"
#include "reporterror.h"
#include "reporttree.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Writes the smallest file the catalogue reads as a report with a title. A failing QVERIFY here
// returns only from this helper, but the failure is still recorded against the test.
void writeReport(const QString &path, const QString &title)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(R"({"format": "molvar-report", "version": 1, "title": "%1"})").arg(title).toUtf8());
}

// Flattens the catalogue to "file=title" strings in the order entries returns them, which the
// expected lists below show in file-name order.
QStringList listed(Database &db)
{
    QStringList out;
    for (const ReportCatalog::Entry &e : ReportCatalog::entries(db))
        out.append(e.file + QLatin1Char('=') + e.title);
    return out;
}

} // namespace

class TestReportCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a fresh company, global database and report folder. The seeded "perdido.qr2"
    // entry has no file in the folder, so a test can tell whether stale entries are dropped or
    // kept.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = openGlobal();
        m_folder = std::make_unique<QTemporaryDir>();
        m_db->exec(QStringLiteral("INSERT INTO listados (\"Informe\", \"Titulo\") VALUES (?, ?)"),
                   {QStringLiteral("perdido.qr2"), QStringLiteral("Ya no está")});
    }
    // The connection is released before the environment it was opened from; m_folder is replaced
    // by the next init.
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    // Files gone leave, files added by hand come in with their titles, in
    // any case of the extension; other files and unreadable titles as the
    // rule says. Meanwhile another connection still reads the old
    // catalogue: one transaction.
    void rebuildFromTheFolder()
    {
        writeReport(path(QStringLiteral("ventas.qr2")), QStringLiteral("Ventas del mes"));
        writeReport(path(QStringLiteral("Clientes.QR2")), QStringLiteral("Clientes"));
        // Not a .qr2 file, so it is neither counted nor listed. roto.qr2, next, has a report's
        // extension but no JSON, and is listed with an empty title.
        writeReport(path(QStringLiteral("notas.txt")), QStringLiteral("No es un informe"));
        QFile broken(path(QStringLiteral("roto.qr2")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("esto no es un informe");
        broken.close();

        std::unique_ptr<Database> other = openGlobal();
        QStringList seenMeanwhile;
        QList<int> steps;
        // done*10+total packs each progress call into one number, so 13, 23, 33 mean three calls
        // out of three files; the .txt is not counted. During each call the second connection must
        // still see only the old entry, so nothing is committed until rebuild ends.
        const int written = ReportCatalog::rebuild(*m_db, m_folder->path(), [&](int done, int total) {
            steps.append(done * 10 + total);
            seenMeanwhile = listed(*other);
        });
        // The return value counts the three .qr2 files written, including the one without a title.
        QCOMPARE(written, 3);
        QCOMPARE(steps, (QList<int>{13, 23, 33}));
        QCOMPARE(seenMeanwhile, QStringList{QStringLiteral("perdido.qr2=Ya no está")});
        QCOMPARE(listed(*m_db), (QStringList{QStringLiteral("Clientes.QR2=Clientes"), QStringLiteral("roto.qr2="),
                                             QStringLiteral("ventas.qr2=Ventas del mes")}));
        QCOMPARE(listed(*other), listed(*m_db));
    }

    // A folder that does not exist throws a ReportError whose message names the path with native
    // separators, and the old catalogue stays as it was.
    void unreadableFolderRefused()
    {
        const QString missing = m_folder->filePath(QStringLiteral("no_existe"));
        try {
            ReportCatalog::rebuild(*m_db, missing);
            QFAIL("a folder that does not exist was read");
        } catch (const ReportError &e) {
            QCOMPARE(e.message(), ReportCatalog::unreadableFolderMessage(QDir::toNativeSeparators(missing)));
        }
        QCOMPARE(listed(*m_db), QStringList{QStringLiteral("perdido.qr2=Ya no está")});
    }

    // The entry goes only with its file; a file that cannot be deleted
    // keeps it. Storing takes the title the file holds now.
    void storeAndRemove()
    {
        writeReport(path(QStringLiteral("a.qr2")), QStringLiteral("Primero"));
        // Storing the same file twice leaves a single entry, holding the title read on the second
        // call.
        ReportCatalog::store(*m_db, m_folder->path(), QStringLiteral("a.qr2"));
        writeReport(path(QStringLiteral("a.qr2")), QStringLiteral("Cambiado"));
        ReportCatalog::store(*m_db, m_folder->path(), QStringLiteral("a.qr2"));
        QCOMPARE(listed(*m_db), (QStringList{QStringLiteral("a.qr2=Cambiado"), QStringLiteral("perdido.qr2=Ya no está")}));

        // A directory named like a report cannot be deleted as a file, so remove returns false and
        // its entry stays.
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("carpeta.qr2")));
        m_db->exec(QStringLiteral("INSERT INTO listados (\"Informe\", \"Titulo\") VALUES (?, ?)"),
                   {QStringLiteral("carpeta.qr2"), QStringLiteral("No se borra")});
        QVERIFY(!ReportCatalog::remove(*m_db, m_folder->path(), QStringLiteral("carpeta.qr2")));
        QVERIFY(ReportCatalog::remove(*m_db, m_folder->path(), QStringLiteral("a.qr2")));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("a.qr2"))));
        QCOMPARE(listed(*m_db), (QStringList{QStringLiteral("carpeta.qr2=No se borra"),
                                             QStringLiteral("perdido.qr2=Ya no está")}));
    }

    void assignToTheTree()
    {
        // The delivered tree supplies the categories that assign files reports into.
        ReportTree::installDelivered(*m_db);
        // Returns the message of the ReportError that assign throws, or an empty string when
        // assign succeeds.
        const auto refusal = [this](const QString &file, const QString &title) {
            try {
                ReportCatalog::assign(*m_db, file, title, ReportCatalog::Documents);
            } catch (const ReportError &e) {
                return e.message();
            }
            return QString();
        };
        QCOMPARE(refusal(QStringLiteral("ventas.qr2"), QStringLiteral("  ")), QStringLiteral("Título no válido"));
        // This title has 34 characters; the node keeps the first 30, ending at "y s".
        QCOMPARE(refusal(QStringLiteral("ventas.qr2"), QStringLiteral("Ventas del mes por clínica y serie")), QString());
        // The same file filed a second time is refused, even under a new title.
        QCOMPARE(refusal(QStringLiteral("ventas.qr2"), QStringLiteral("Otra vez")), QStringLiteral("Este informe ya existe"));
        ReportCatalog::assign(*m_db, QStringLiteral("otro.qr2"), QStringLiteral("Otro"), ReportCatalog::Others);

        // Only nodes with a template file are kept, so the expected list holds just the two
        // assigned here, written as "parent/code title file [procedure]".
        QStringList nodes;
        for (const ReportTree::Node &n : ReportTree::reports(*m_db)) {
            if (!n.templateFile.isEmpty())
                nodes.append(QStringLiteral("%1/%2 %3 %4 [%5]").arg(n.parent).arg(n.code).arg(n.title, n.templateFile, n.procedure));
        }
        // After the delivered nodes of each category; the title cut to the
        // node's 30 characters.
        QCOMPARE(nodes, (QStringList{QStringLiteral("20/5 Ventas del mes por clínica y s ventas.qr2 []"),
                                     QStringLiteral("30/3 Otro otro.qr2 []")}));
    }

    void deliveredTreeOnlyIntoAnEmptyOne()
    {
        // The first install, into an empty tree, adds three categories and at least eight reports.
        ReportTree::installDelivered(*m_db);
        const qsizetype reports = ReportTree::reports(*m_db).size();
        QCOMPARE(ReportTree::categories(*m_db).size(), 3);
        QVERIFY(reports >= 8);
        m_db->exec(QStringLiteral("DELETE FROM inform1 WHERE \"PROCEDIMIENTO\" = ?"), {QStringLiteral("ot")});
        // The tree is no longer empty, so this install adds nothing back. The result is one report
        // fewer: the deleted procedure "ot" stays gone while "clipac" remains.
        ReportTree::installDelivered(*m_db);
        QCOMPARE(ReportTree::reports(*m_db).size(), reports - 1);
        QStringList keywords;
        for (const ReportTree::Node &n : ReportTree::reports(*m_db))
            keywords.append(n.procedure);
        QVERIFY(keywords.contains(QStringLiteral("clipac")));
        QVERIFY(!keywords.contains(QStringLiteral("ot")));
    }

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    std::unique_ptr<Database> openGlobal() const
    {
        // Each call opens its own connection to the same global database, so two connections can
        // show what each one sees while a transaction is open.
        auto db = std::make_unique<Database>(m_env->engine(), DatabaseKind::Global, m_env->workspace().globalLocation());
        db->open();
        return db;
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_GUILESS_MAIN(TestReportCatalog)
#include "tst_reportcatalog.moc"
