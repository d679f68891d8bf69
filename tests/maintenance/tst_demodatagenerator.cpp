// The demo laboratory on both engines: what the generator writes holds
// together the way the editors keep it (bases, invoices, collections,
// stock, traceability), and a seed always gives the same rows.

#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "demodatagenerator.h"
#include "dialect.h"
#include "record.h"
#include "schemacatalog.h"
#include "tablecomponent.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <QtTest>

#include <optional>

using namespace molvar;

namespace {

// Every record of a component, read in keyed pages as a grid would.
QList<Record> allRecords(TableComponent &t)
{
    // Pages of 97 records, each starting after the bookmark of the previous page's last record;
    // nullptr starts at the beginning. 200 records are read as 97, 97 and 6, then an empty page
    // ends the loop.
    QList<Record> out;
    std::optional<TableComponent::Bookmark> after;
    for (;;) {
        const QList<Record> page = t.fetchAfter(after ? &*after : nullptr, 97);
        if (page.isEmpty())
            return out;
        after = t.bookmarkOf(page.last());
        out += page;
    }
}

QList<Record> allRecords(Database &db, const QString &table)
{
    TableComponent t(db, table);
    return allRecords(t);
}

// Reads through the catalog component of that name, so its calculated fields (importe, tbase,
// total) are there to check. Raw table reads do not provide them.
QList<Record> componentRecords(Database &db, const QString &component)
{
    TableComponent t(db, *ComponentCatalog::instance().component(component));
    return allRecords(t);
}

// Amounts are compared in rounded whole cents, so sums of doubles such as 0.1 + 0.2 compare equal
// to 0.30 (30 cents).
qint64 cents(double amount)
{
    return qRound64(amount * 100.0);
}

// Joins series and number without decimals: series "A" with 15.0 gives "A/15". Notes, lines,
// invoices and collections are all matched on this form.
QString noteKey(const QString &serie, double number)
{
    return serie + QLatin1Char('/') + QString::number(number, 'f', 0);
}

// A digest of every row of the company tables, in insertion order.
QByteArray companyDigest(Database &db)
{
    // Each table's name is hashed before its rows. Column 0 is left out. Fields end with 0x1f and
    // rows with 0x1e, so "ab","c" and "a","bc" hash differently.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TableDef *t : SchemaCatalog::instance().tables(DatabaseKind::Company)) {
        hash.addData(t->sqlName().toUtf8());
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                  .arg(Dialect::quote(t->sqlName()), Dialect::quote(rowIdColumn())));
        while (q.next()) {
            for (int i = 1; i < q.record().count(); ++i)
                hash.addData(QByteArray(q.value(i).toString().toUtf8() + '\x1f'));
            hash.addData("\x1e");
        }
    }
    return hash.result();
}

// Seed, note count and last date are all fixed, which sameSeedSameRows relies on when it compares
// digests. 64 notes per transaction splits 200 notes into four transactions.
DemoDataGenerator::Options smallLab(quint64 seed, qint64 notes)
{
    DemoDataGenerator::Options o;
    o.seed = seed;
    o.notes = notes;
    o.lastDate = QDate(2025, 6, 30);
    o.notesPerTransaction = 64; // several transactions even for a small lab
    return o;
}

} // namespace

class TestDemoDataGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a fresh environment, destroyed in cleanup, so companies from one
    // test never reach the other.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
    }
    void cleanup()
    {
        m_env.reset();
    }

    // 200 notes checked against every rule the editors keep.
    void smallLabHoldsTogether()
    {
        m_env->createCompany();
        auto db = m_env->openCompany();
        auto global = m_env->workspace().openGlobal();
        // The generator is given the global database too, which is where provincias and
        // poblaciones are read from below.
        DemoDataGenerator generator(*db, global.get());
        QStringList stages;
        // Records each stage name once, in first-seen order; the two counts are ignored.
        generator.setProgress([&stages](const QString &stage, qint64, qint64) {
            if (!stages.contains(stage))
                stages.append(stage);
        });
        const DemoDataGenerator::Result result = generator.run(smallLab(7, 200));
        QVERIFY(stages.contains(QStringLiteral("Albaranes")));

        QCOMPARE(result.notes, 200);
        // 200 notes with 400 to 800 lines, which is 2 to 4 lines per note on average.
        QVERIFY(result.lines >= 400 && result.lines <= 800);
        QCOMPARE(allRecords(*global, QStringLiteral("provincias")).size(), 52);
        QCOMPARE(result.towns, allRecords(*global, QStringLiteral("poblaciones")).size());

        // The VAT rates of the company, in the order the bases follow them.
        TableComponent params(*db, QStringLiteral("parametros"));
        params.open();
        // Index 0 to 2 here pairs with Base1 to Base3 and Iva1 to Iva3 on each note.
        const double rates[3] = {params.asFloat(QStringLiteral("Ivan")), params.asFloat(QStringLiteral("Ivar")),
                                 params.asFloat(QStringLiteral("Ivas"))};

        // Clinics under the three regimes.
        QSet<QString> regimes;
        for (const Record &c : allRecords(*db, QStringLiteral("dentistas")))
            regimes.insert(c.asString(QStringLiteral("Iva")));
        QCOMPARE(regimes, (QSet<QString>{QStringLiteral("G"), QStringLiteral("R"), QStringLiteral("E")}));

        // Lines through the line component: its calculated amount, summed
        // into the base of its rate.
        const QList<Record> notes = componentRecords(*db, QStringLiteral("alb"));
        QCOMPARE(notes.size(), 200);
        QHash<QString, const Record *> noteByKey;
        for (const Record &n : notes)
            noteByKey.insert(noteKey(n.asString(QStringLiteral("Serie")), n.asFloat(QStringLiteral("Albaran"))), &n);
        QHash<QString, std::array<qint64, 3>> sums;
        QHash<QString, double> delivered;
        QSet<QString> lineKeys;
        const QList<Record> lines = componentRecords(*db, QStringLiteral("lalb"));
        QCOMPARE(lines.size(), result.lines);
        // Every line must belong to an existing note. Its importe in cents goes into the slot
        // whose rate equals the line's rate: a line at rates[1] adds to the sum checked against
        // Base2. A rate that matches no slot adds nowhere.
        for (const Record &l : lines) {
            const QString key = noteKey(l.asString(QStringLiteral("Serie")), l.asFloat(QStringLiteral("Albaran")));
            QVERIFY2(noteByKey.contains(key), qPrintable(key));
            lineKeys.insert(key + QLatin1Char('/') + QString::number(l.asInt(QStringLiteral("numlin"))));
            const double rate = l.asFloat(QStringLiteral("Iva"));
            for (int slot = 0; slot < 3; ++slot) {
                if (rate == rates[slot]) {
                    sums[key][size_t(slot)] += cents(l.asFloat(QStringLiteral("importe")));
                    break;
                }
            }
            // The quantity delivered per article reference, summed here and checked against stock
            // below.
            delivered[l.asString(QStringLiteral("Ref"))] += l.asFloat(QStringLiteral("Cantidad"));
        }

        QHash<QString, QPair<QDate, qint64>> invoices; // date, IMPORTE in cents
        for (const Record &f : allRecords(*db, QStringLiteral("cabfra"))) {
            QCOMPARE(f.asString(QStringLiteral("Tipofra")), QStringLiteral("A"));
            invoices.insert(noteKey(f.asString(QStringLiteral("SERIE")), f.asFloat(QStringLiteral("Numfra"))),
                            {f.asDate(QStringLiteral("FECHA")), cents(f.asFloat(QStringLiteral("IMPORTE")))});
        }
        QCOMPARE(invoices.size(), result.invoices);

        QSet<QString> states;
        QHash<QString, qint64> invoicedBases;
        for (const Record &n : notes) {
            const QString key = noteKey(n.asString(QStringLiteral("Serie")), n.asFloat(QStringLiteral("Albaran")));
            // A note with no lines expects all three bases to be zero.
            const std::array<qint64, 3> expected = sums.value(key, {0, 0, 0});
            for (int slot = 0; slot < 3; ++slot) {
                QCOMPARE(cents(n.asFloat(QStringLiteral("Base%1").arg(slot + 1))), expected[size_t(slot)]);
                QCOMPARE(n.asFloat(QStringLiteral("Iva%1").arg(slot + 1)), rates[slot]);
            }
            const QString mark = n.asString(QStringLiteral("Marca"));
            states.insert(mark);
            // "F" marks an invoiced note: its invoice must exist and carry the note's Fechafac,
            // and its base counts toward that invoice. Any other mark must have no invoice number,
            // series or date.
            if (mark == QLatin1String("F")) {
                const QString invoice = noteKey(n.asString(QStringLiteral("Serief")), n.asFloat(QStringLiteral("Factura")));
                QVERIFY2(invoices.contains(invoice), qPrintable(key + QStringLiteral(" -> ") + invoice));
                QCOMPARE(n.asDate(QStringLiteral("Fechafac")), invoices.value(invoice).first);
                invoicedBases[invoice] += cents(n.asFloat(QStringLiteral("tbase")));
            } else {
                QCOMPARE(n.asFloat(QStringLiteral("Factura")), 0.0);
                QVERIFY(n.asString(QStringLiteral("Serief")).isEmpty());
                QVERIFY(n.isNull(QStringLiteral("Fechafac")));
            }
            // The totals of the component see the clinic's regime.
            if (n.asString(QStringLiteral("cliiva")) == QLatin1String("E"))
                QCOMPARE(cents(n.asFloat(QStringLiteral("total"))), cents(n.asFloat(QStringLiteral("tbase"))));
        }
        QCOMPARE(states, (QSet<QString>{QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("F")}));
        // An invoice of notes bills the sum of its notes' bases, and has notes.
        for (auto it = invoices.cbegin(); it != invoices.cend(); ++it)
            QCOMPARE(invoicedBases.value(it.key(), -1), it.value().second);

        // Each invoice is owed (one pending collection) or collected (one
        // collection), never both.
        QHash<QString, int> owedOrPaid;
        // Pending items and collections are counted together per invoice. Every invoice appears
        // exactly once across both tables, and no key belongs to an unknown invoice.
        for (const Record &p : allRecords(*db, QStringLiteral("pendiente")))
            owedOrPaid[noteKey(p.asString(QStringLiteral("Serie")), p.asFloat(QStringLiteral("Factura")))] += 1;
        for (const Record &c : allRecords(*db, QStringLiteral("cobros")))
            owedOrPaid[noteKey(c.asString(QStringLiteral("Serie")), c.asFloat(QStringLiteral("Factura")))] += 1;
        QCOMPARE(owedOrPaid.size(), invoices.size());
        for (auto it = owedOrPaid.cbegin(); it != owedOrPaid.cend(); ++it) {
            QVERIFY2(invoices.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(it.value(), 1);
        }
        QCOMPARE(result.pending + result.collections, result.invoices);

        // Traceability records hang from existing lines.
        const QList<Record> features = allRecords(*db, QStringLiteral("caracprote1"));
        QCOMPARE(features.size(), result.features);
        QVERIFY(!features.isEmpty());
        // Each feature is keyed as Serie/Numfra/nlinea and must match a line keyed as
        // Serie/Albaran/numlin.
        for (const Record &f : features) {
            const QString line = noteKey(f.asString(QStringLiteral("Serie")), f.asFloat(QStringLiteral("Numfra")))
                + QLatin1Char('/') + QString::number(f.asInt(QStringLiteral("nlinea")));
            QVERIFY2(lineKeys.contains(line), qPrintable(line));
            QVERIFY(!f.asString(QStringLiteral("Lote")).isEmpty());
        }

        // Stock of the controlled articles: receipts less deliveries.
        int controlled = 0;
        // For articles with Cstock "S": Salidas equals the delivered sum and Stock equals Entradas
        // minus Salidas, never negative. At least one such article must exist.
        for (const Record &a : allRecords(*db, QStringLiteral("articulos"))) {
            if (a.asString(QStringLiteral("Cstock")) != QLatin1String("S"))
                continue;
            ++controlled;
            const double out = delivered.value(a.asString(QStringLiteral("Codigo")));
            QCOMPARE(a.asFloat(QStringLiteral("Salidas")), out);
            QCOMPARE(a.asFloat(QStringLiteral("Stock")), a.asFloat(QStringLiteral("Entradas")) - out);
            QVERIFY(a.asFloat(QStringLiteral("Stock")) >= 0);
        }
        QVERIFY(controlled > 0);

        // A company with data is refused as it is.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, generator.run(smallLab(7, 10)));
        // The refused second run leaves the 200 notes as they were.
        QCOMPARE(componentRecords(*db, QStringLiteral("alb")).size(), 200);
    }

    // The same seed gives the same rows; another seed other rows.
    void sameSeedSameRows()
    {
        // Three companies share one environment. Seeds 42 and 42 must give equal digests; seed 43
        // must give a different one.
        const QStringList codes = {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")};
        const quint64 seeds[] = {42, 42, 43};
        QList<QByteArray> digests;
        for (int i = 0; i < 3; ++i) {
            m_env->createCompany(codes.at(i));
            auto db = m_env->openCompany(codes.at(i));
            DemoDataGenerator(*db).run(smallLab(seeds[i], 60));
            digests.append(companyDigest(*db));
        }
        QCOMPARE(digests.at(0), digests.at(1));
        QVERIFY(digests.at(0) != digests.at(2));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestDemoDataGenerator)
#include "tst_demodatagenerator.moc"
