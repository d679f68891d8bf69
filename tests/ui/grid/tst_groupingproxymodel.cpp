// Grouping a grid's rows in memory: headings in the order of the values,
// rows in the source's order inside their group, folding, the mapping both
// ways, and regrouping when the source changes or is sorted.

#include "groupingproxymodel.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QtTest>

using namespace molvar;

namespace {

constexpr int ValueRole = Qt::UserRole + 1;

// Name and town of five patients; the towns repeat, one is empty.
QStandardItemModel *patients(QObject *parent)
{
    auto *m = new QStandardItemModel(0, 2, parent);
    m->setHorizontalHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Población")});
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Ana"), QStringLiteral("Soria")},  {QStringLiteral("Luis"), QStringLiteral("Ávila")},
        {QStringLiteral("Eva"), QStringLiteral("Soria")},  {QStringLiteral("Juan"), QString()},
        {QStringLiteral("Olga"), QStringLiteral("Ávila")},
    };
    for (const auto &r : rows) {
        auto *name = new QStandardItem(r.first);
        name->setData(r.first, ValueRole);
        auto *town = new QStandardItem(r.second);
        town->setData(r.second.isEmpty() ? QVariant() : QVariant(r.second), ValueRole);
        m->appendRow({name, town});
    }
    return m;
}

QStringList shown(const GroupingProxyModel &g)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out.append(g.index(r, 0).data().toString());
    return out;
}

} // namespace

class TestGroupingProxyModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Grouped, the first row is a heading: the column titles are still the
    // source's, as the grid's header and the export read them.
    void titlesStayWhenGrouped_data()
    {
        QTest::addColumn<int>("groupColumn");
        QTest::newRow("not grouped") << -1;
        QTest::newRow("grouped by name") << 0;
        QTest::newRow("grouped by town") << 1;
    }
    void titlesStayWhenGrouped()
    {
        QFETCH(int, groupColumn);
        GroupingProxyModel g(ValueRole);
        g.setSourceModel(patients(&g));
        g.setGroupColumn(groupColumn);
        QCOMPARE(g.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
        QCOMPARE(g.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Población"));
    }

    void passesThroughWithoutAGroupColumn()
    {
        GroupingProxyModel g(ValueRole);
        g.setSourceModel(patients(&g));
        QCOMPARE(shown(g), (QStringList{QStringLiteral("Ana"), QStringLiteral("Luis"), QStringLiteral("Eva"),
                                        QStringLiteral("Juan"), QStringLiteral("Olga")}));
        QVERIFY(!g.isHeading(0));
        QCOMPARE(g.mapToSource(g.index(3, 1)).row(), 3);
    }

    void groupsByValueKeepingTheSourceOrderInside()
    {
        GroupingProxyModel g(ValueRole);
        QStandardItemModel *source = patients(&g);
        g.setSourceModel(source);
        g.setGroupColumn(1);
        // Empty first, then the values in order; "Ávila" sorts after "Soria"
        // byte-wise, as the database orders text.
        QCOMPARE(shown(g), (QStringList{QStringLiteral("- Población:  (1)"), QStringLiteral("Juan"),
                                        QStringLiteral("- Población: Soria (2)"), QStringLiteral("Ana"),
                                        QStringLiteral("Eva"), QStringLiteral("- Población: Ávila (2)"),
                                        QStringLiteral("Luis"), QStringLiteral("Olga")}));
        QVERIFY(g.isHeading(2));
        QVERIFY(!g.mapToSource(g.index(2, 0)).isValid());
        QCOMPARE(g.index(2, 1).data(), QVariant());
        QVERIFY(!(g.flags(g.index(2, 0)) & Qt::ItemIsSelectable));
        // Both ways for every row of a record.
        for (int r = 0; r < source->rowCount(); ++r) {
            const QModelIndex proxy = g.mapFromSource(source->index(r, 1));
            QCOMPARE(g.mapToSource(proxy), source->index(r, 1));
        }
    }

    void foldingHidesTheRowsOfAGroup()
    {
        GroupingProxyModel g(ValueRole);
        QStandardItemModel *source = patients(&g);
        g.setSourceModel(source);
        g.setGroupColumn(1);
        g.toggle(2);
        QVERIFY(g.isFolded(2));
        QCOMPARE(shown(g).mid(2, 2), (QStringList{QStringLiteral("+ Población: Soria (2)"),
                                                  QStringLiteral("- Población: Ávila (2)")}));
        QVERIFY(!g.mapFromSource(source->index(0, 0)).isValid());
        g.toggle(1);  // not a heading: nothing
        QCOMPARE(g.rowCount(), 6);
        g.toggle(2);
        QCOMPARE(g.rowCount(), 8);
    }

    void followsTheSortAndTheChangesOfTheSource()
    {
        GroupingProxyModel g(ValueRole);
        QStandardItemModel *source = patients(&g);
        auto *sorter = new QSortFilterProxyModel(&g);
        sorter->setSortRole(ValueRole);
        sorter->setSourceModel(source);
        g.setSourceModel(sorter);
        g.setGroupColumn(1);
        g.sort(0, Qt::DescendingOrder);
        QCOMPARE(shown(g).mid(3, 2), (QStringList{QStringLiteral("Eva"), QStringLiteral("Ana")}));
        source->item(1, 1)->setData(QStringLiteral("Soria"), ValueRole);
        source->item(1, 1)->setText(QStringLiteral("Soria"));
        QCOMPARE(shown(g).at(2), QStringLiteral("- Población: Soria (3)"));
    }
};

QTEST_MAIN(TestGroupingProxyModel)
#include "tst_groupingproxymodel.moc"
