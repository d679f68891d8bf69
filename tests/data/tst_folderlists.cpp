/*
 * Checks FolderLists::files and FolderLists::subfolders against a fresh temporary directory
 * holding four empty files and two folders. Each data row appends a path or pattern to that
 * directory and gives the file names expected, in order. The folder listing is checked the same
 * way in every row.
 */
#include "folderlists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

class TestFolderLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsFilesAndFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every file") << QStringLiteral("/")
                                    << QStringList{QStringLiteral("molvar.sqlite"), QStringLiteral("tmpcesta.DB"),
                                                   QStringLiteral("tmpenvio.DB"), QStringLiteral("tmpsin")};
        QTest::newRow("pattern") << QStringLiteral("/tmp*.*")
                                 << QStringList{QStringLiteral("tmpcesta.DB"), QStringLiteral("tmpenvio.DB"),
                                                QStringLiteral("tmpsin")};
        QTest::newRow("extension") << QStringLiteral("/*.sqlite") << QStringList{QStringLiteral("molvar.sqlite")};
        // Even the extensionless "tmpsin" is expected under "tmp*.*", yet "tmpdir" never is, so
        // file listings must leave folders out.
        QTest::newRow("nothing") << QStringLiteral("/x*.*") << QStringList{};
    }
    void listsFilesAndFolders()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const char *f : {"molvar.sqlite", "tmpcesta.DB", "tmpenvio.DB", "tmpsin"}) {
            QFile file(dir.filePath(QLatin1String(f)));
            // Opening for writing creates each file empty; it closes when it leaves scope.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QDir(dir.path()).mkdir(QStringLiteral("db0001"));
        QDir(dir.path()).mkdir(QStringLiteral("tmpdir"));
        QCOMPARE(FolderLists::files(dir.path() + path), expected);
        // QCOMPARE compares lists in order, so subfolders must return exactly these two names, in
        // this order, with no files among them.
        QCOMPARE(FolderLists::subfolders(dir.path() + QLatin1Char('/')),
                 (QStringList{QStringLiteral("db0001"), QStringLiteral("tmpdir")}));
    }
};

QTEST_GUILESS_MAIN(TestFolderLists)
#include "tst_folderlists.moc"
