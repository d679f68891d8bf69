// The per-user layout files of a list window: position and layout written
// and read back, the copy made at creation, "Restaurar vista inicial", the
// built-in layout when files are missing or broken, and a header view
// taking a layout and giving it back.

#include "gridcolumn.h"
#include "headerlayout.h"
#include "windowlayoutfiles.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTableView>
#include <QtTest>

using namespace molvar;

namespace {

// Writes raw bytes to a file after creating its folder, so a test can plant a broken file where
// the layout code expects its own; a failed open is recorded as a test failure and returns from
// this helper only, not from the calling test.
void writeText(const QString &file, const QByteArray &text)
{
    // In a fresh temporary folder the ini subfolder does not exist yet, and without mkpath the
    // open below would fail.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The four columns the header test lays out, each as field name then title; their positions 0 to 3
// are the logical sections that the checks name by number.
QList<GridColumn> columns()
{
    return {{QStringLiteral("Codigo"), QStringLiteral("Código")},
            {QStringLiteral("Nombre"), QStringLiteral("Nombre")},
            {QStringLiteral("Nif"), QStringLiteral("NIF")},
            {QStringLiteral("Poblacion"), QStringLiteral("Población")}};
}

} // namespace

class TestWindowLayoutFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesTheFilesInTheWorkFolder()
    {
        QTemporaryDir dir;
        const WindowLayoutFiles files(dir.path(), QStringLiteral("brwcli"));
        // Each file name is built from the window name under ini; the copy keeps the views file's
        // own name inside ini/copia, so the two never clash.
        QCOMPARE(files.positionFile(), dir.filePath(QStringLiteral("ini/brwcli_pos.ini")));
        QCOMPARE(files.viewsFile(), dir.filePath(QStringLiteral("ini/brwcli_vistas.ini")));
        QCOMPARE(files.copyFile(), dir.filePath(QStringLiteral("ini/copia/brwcli_vistas.ini")));
    }

    // Rows cover a plain window, a maximized one with a negative origin and an empty style name,
    // and a minimized one; the int state is cast to WindowPosition::State.
    void positionRoundTrip_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("style");
        QTest::newRow("normal") << QRect(10, 20, 640, 480) << 0 << QStringLiteral("Clásico");
        QTest::newRow("maximized, no style") << QRect(-4, -4, 1928, 1048) << 2 << QString();
        QTest::newRow("minimized") << QRect(0, 0, 300, 200) << 1 << QStringLiteral("Azul");
    }
    void positionRoundTrip()
    {
        QFETCH(QRect, geometry);
        QFETCH(int, state);
        QFETCH(QString, style);
        QTemporaryDir dir;
        const WindowLayoutFiles files(dir.path(), QStringLiteral("brwalbaran"));
        // With no file yet, reading gives an empty optional rather than a default position.
        QVERIFY(!files.readPosition());
        QVERIFY(files.writePosition({geometry, WindowPosition::State(state), style}));
        const std::optional<WindowPosition> read = files.readPosition();
        QVERIFY(read);
        QCOMPARE(read->geometry, geometry);
        QCOMPARE(int(read->state), state);
        // The empty style of the second row must come back empty, not dropped or replaced.
        QCOMPARE(read->styleName, style);
    }

    void gridRoundTrip()
    {
        QTemporaryDir dir;
        const WindowLayoutFiles files(dir.path(), QStringLiteral("brwfactura"));
        // A grid with no section in the file reads as no layout.
        QVERIFY(!files.readGrid(QStringLiteral("Grid1")));
        GridLayout one;
        one.order = {QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Nif")};
        one.widths = {{QStringLiteral("Nombre"), 220}, {QStringLiteral("Codigo"), 60}, {QStringLiteral("Nif"), 90}};
        one.hidden = {QStringLiteral("Nif")};
        one.sortField = QStringLiteral("Nombre");
        one.sortOrder = Qt::DescendingOrder;
        GridLayout two;
        two.order = {QStringLiteral("Linea")};
        two.widths = {{QStringLiteral("Linea"), 40}};
        // Both grids go into the one views file, each in a section named by its first argument,
        // and neither write disturbs the other.
        QVERIFY(files.writeGrid(QStringLiteral("Grid1"), one));
        QVERIFY(files.writeGrid(QStringLiteral("Grid2"), two));
        // The whole GridLayout is compared: order, widths by field name, hidden fields, sort field
        // and sort order.
        QCOMPARE(files.readGrid(QStringLiteral("Grid1")).value(), one);
        QCOMPARE(files.readGrid(QStringLiteral("Grid2")).value(), two);
        // Saving again replaces the section.
        one.hidden.clear();
        QVERIFY(files.writeGrid(QStringLiteral("Grid1"), one));
        QCOMPARE(files.readGrid(QStringLiteral("Grid1")).value(), one);
    }

    void copyAndRestoreInitial()
    {
        QTemporaryDir dir;
        const WindowLayoutFiles files(dir.path(), QStringLiteral("brwcli"));
        // makeCopy returns false when there is no views file to copy.
        QVERIFY(!files.makeCopy()); // nothing to copy yet
        GridLayout first;
        first.order = {QStringLiteral("Codigo"), QStringLiteral("Nombre")};
        QVERIFY(files.writeGrid(QStringLiteral("Grid1"), first));
        QVERIFY(files.makeCopy());
        GridLayout later;
        later.order = {QStringLiteral("Nombre")};
        QVERIFY(files.writeGrid(QStringLiteral("Grid1"), later));
        // Once the copy exists it is left alone and false is returned, so the copy keeps the first
        // saved layout even after Grid1 is written again.
        QVERIFY(!files.makeCopy()); // the copy is made once
        // The copy is read directly, which shows the column order is stored in the grid's section
        // under the key Columnas.
        QSettings s(files.copyFile(), QSettings::IniFormat);
        QCOMPARE(s.value(QStringLiteral("Grid1/Columnas")).toStringList(), first.order);

        // Both the views file and its copy are removed, so the next read finds no layout.
        files.restoreInitial();
        QVERIFY(!QFile::exists(files.viewsFile()));
        QVERIFY(!QFile::exists(files.copyFile()));
        QVERIFY(!files.readGrid(QStringLiteral("Grid1")));
        // A second call with both files already gone must neither fail nor create anything.
        files.restoreInitial(); // nothing left: no harm
    }

    // Rows: an empty file, bytes that are not ini text, letters where numbers belong, and a state
    // value out of range.
    void brokenFilesGiveTheBuiltInLayout_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02 not an ini file [[[\n==\n");
        QTest::newRow("letters for numbers") << QByteArray("[Ventana]\nLeft=a\nTop=b\nWidth=c\nHeight=d\nState=e\n");
        QTest::newRow("bad state") << QByteArray("[Ventana]\nLeft=1\nTop=1\nWidth=100\nHeight=100\nState=9\n");
    }
    void brokenFilesGiveTheBuiltInLayout()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const WindowLayoutFiles files(dir.path(), QStringLiteral("brwcli"));
        // The same text goes into both files, so each reader is checked on each kind of damage.
        writeText(files.positionFile(), text);
        writeText(files.viewsFile(), text);
        // A broken file reads as no layout at all, never as a half-read one, so the caller falls
        // back to the built-in layout.
        QVERIFY(!files.readPosition());
        QVERIFY(!files.readGrid(QStringLiteral("Grid1")));
    }

    void headerTakesAndGivesTheLayout()
    {
        // Four columns, matching the four entries of columns() by position.
        QStandardItemModel model(3, 4);
        QTableView view;
        view.setModel(&model);
        QHeaderView &header = *view.horizontalHeader();

        GridLayout layout;
        // "desconocido" is no column and must be skipped; Nombre and Nif are not listed, so they
        // go after the listed ones.
        layout.order = {QStringLiteral("Poblacion"), QStringLiteral("desconocido"), QStringLiteral("Codigo")};
        layout.widths = {{QStringLiteral("Poblacion"), 150}, {QStringLiteral("Codigo"), 55}};
        layout.hidden = {QStringLiteral("Nif")};
        layout.sortField = QStringLiteral("Codigo");
        layout.sortOrder = Qt::DescendingOrder;
        HeaderLayout::apply(header, columns(), layout);

        // The listed fields lead in their order: visual 0 is logical 3 (Poblacion), visual 1 is
        // logical 0 (Codigo), and the unknown name takes no place.
        QCOMPARE(header.logicalIndex(0), 3);
        QCOMPARE(header.logicalIndex(1), 0);
        // Widths are looked up by field name and set on that field's logical section.
        QCOMPARE(header.sectionSize(3), 150);
        QCOMPARE(header.sectionSize(0), 55);
        QVERIFY(header.isSectionHidden(2));
        // The sort field Codigo is column 0, so the sort indicator sits on section 0.
        QCOMPARE(header.sortIndicatorSection(), 0);
        // Logical indexes in visual order with hidden Nif (2) left out: Poblacion 3, Codigo 0,
        // then unlisted Nombre 1.
        QCOMPARE(HeaderLayout::visibleColumns(header), (QList<int>{3, 0, 1}));

        // Reading gives every column in visual order, unlisted Nombre and hidden Nif included, so
        // a saved layout names all fields.
        const GridLayout read = HeaderLayout::read(header, columns());
        QCOMPARE(read.order, (QStringList{QStringLiteral("Poblacion"), QStringLiteral("Codigo"),
                                          QStringLiteral("Nombre"), QStringLiteral("Nif")}));
        QCOMPARE(read.widths.value(QStringLiteral("Poblacion")), 150);
        QCOMPARE(read.hidden, QStringList{QStringLiteral("Nif")});
        QCOMPARE(read.sortField, QStringLiteral("Codigo"));
        QCOMPARE(read.sortOrder, Qt::DescendingOrder);

        // The built-in layout again: every column in place and shown.
        QStandardItemModel fresh(3, 4);
        QTableView other;
        other.setModel(&fresh);
        HeaderLayout::apply(*other.horizontalHeader(), columns(), read);
        // Applied to a new header, the read layout gives the same visible order 3, 0, 1.
        QCOMPARE(HeaderLayout::visibleColumns(*other.horizontalHeader()), (QList<int>{3, 0, 1}));
    }
};

QTEST_MAIN(TestWindowLayoutFiles)
#include "tst_windowlayoutfiles.moc"
