// Saving a delivery-note line as the line editor does: in one transaction,
// insert the line, lower the stock of its article and add its amount to the
// note's base, committed at synchronous=FULL (the company database's own
// setting). The data layer goes through the components of the company data
// module (lalb follows alb; articulos); the bare side runs three prepared
// statements between BEGIN IMMEDIATE and COMMIT. Waiting for the disk is
// part of a save, so these two are timed by the wall clock.

#include "barequery.h"
#include "benchdata.h"

#include "database.h"
#include "dialect.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "transaction.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace molvar;

namespace {

const QString kArticle = QStringLiteral("PR005"); // stock-controlled

QString synchronousMode()
{
    QSqlQuery q(BenchData::instance().database().connection());
    if (BenchData::instance().postgres()) {
        q.exec(QStringLiteral("SHOW synchronous_commit"));
        return QStringLiteral("commit ") + (q.next() ? q.value(0).toString() : QStringLiteral("?"));
    }
    q.exec(QStringLiteral("PRAGMA synchronous"));
    static const char *names[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
    const int mode = q.next() ? q.value(0).toInt() : -1;
    return mode >= 0 && mode < 4 ? QString::fromLatin1(names[mode]) : QStringLiteral("?");
}

// Four lines are added to a note, then the next note of a wide stride is
// taken, so that no note grows beyond what a real one holds. Line numbers
// go above the note's own lines.
qint64 g_saves = 0;

double noteOf(qint64 save)
{
    const qint64 notes = BenchData::instance().notes();
    return double(1 + ((save / 4) * 7919) % notes);
}

double lineOf(qint64 save)
{
    return double(1000 + save);
}

void LineSave_DataLayer(benchmark::State &state)
{
    Tdm1 &module = BenchData::instance().module();
    Database &db = module.database();
    TableComponent &alb = module.component(QStringLiteral("alb"));
    TableComponent &lalb = module.component(QStringLiteral("lalb"));
    TableComponent &articles = module.component(QStringLiteral("articulos"));
    for (auto _ : state) {
        const qint64 save = g_saves++;
        if (save % 4 == 0 || alb.isEmpty()) {
            state.PauseTiming();
            alb.findKey({QStringLiteral("A"), noteOf(save)});
            state.ResumeTiming();
        }
        Transaction tx(db);
        lalb.append();
        lalb.setValue(QStringLiteral("numlin"), lineOf(save));
        lalb.setValue(QStringLiteral("Ref"), kArticle);
        lalb.setValue(QStringLiteral("Concepto"), QStringLiteral("DIENTE ACRÍLICO ADICIONAL"));
        lalb.setValue(QStringLiteral("Cantidad"), 1.0);
        lalb.setValue(QStringLiteral("Precio"), 14.0);
        lalb.setValue(QStringLiteral("Dto"), 0.0);
        lalb.setValue(QStringLiteral("Pcoste"), 5.6);
        lalb.setValue(QStringLiteral("Iva"), 21.0);
        const double amount = lalb.asFloat(QStringLiteral("importe"));
        lalb.post();
        if (articles.findKey({kArticle})) {
            articles.edit();
            articles.setValue(QStringLiteral("Stock"), articles.asFloat(QStringLiteral("Stock")) - 1.0);
            articles.post();
        }
        alb.edit();
        alb.setValue(QStringLiteral("Base1"), alb.asFloat(QStringLiteral("Base1")) + amount);
        alb.post();
        tx.commit();
    }
    state.counters["saves_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("synchronous=" + synchronousMode().toStdString());
}

void LineSave_Bare(benchmark::State &state)
{
    const QSqlDatabase conn = BenchData::instance().database().connection();
    QSqlQuery begin(conn), commit(conn), line(conn), stock(conn), base(conn);
    auto f = [](const char16_t *table, const char16_t *field) {
        return BareQuery::field(QString::fromUtf16(table), QString::fromUtf16(field), QString());
    };
    QStringList columns;
    for (const char16_t *name : {u"Serie", u"Albaran", u"numlin", u"Ref", u"Concepto", u"Cantidad", u"Precio", u"Dto",
                                 u"Pcoste", u"Iva"})
        columns.append(f(u"linalb", name));
    line.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(BareQuery::table(QStringLiteral("linalb")), columns.join(QStringLiteral(", "))));
    stock.prepare(QStringLiteral("UPDATE %1 SET %2 = %2 - ? WHERE %3 = ?")
                      .arg(BareQuery::table(QStringLiteral("articulos")), f(u"articulos", u"Stock"),
                           f(u"articulos", u"Codigo")));
    base.prepare(QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) + ? WHERE %3 = ? AND %4 = ?")
                     .arg(BareQuery::table(QStringLiteral("cabalb")), f(u"cabalb", u"Base1"), f(u"cabalb", u"Serie"),
                          f(u"cabalb", u"Albaran")));
    if (BenchData::instance().postgres()) {
        // Through libpq, the same statements.
        Database &db = BenchData::instance().database();
        BareQuery pgBegin(db, db.dialect().beginStatement()), pgCommit(db, QStringLiteral("COMMIT"));
        BareQuery pgLine(db, line.lastQuery()), pgStock(db, stock.lastQuery()), pgBase(db, base.lastQuery());
        for (auto _ : state) {
            const qint64 save = g_saves++;
            const double note = noteOf(save);
            pgBegin.run();
            pgLine.run({QStringLiteral("A"), note, lineOf(save), kArticle, QStringLiteral("DIENTE ACRÍLICO ADICIONAL"),
                        1.0, 14.0, 0.0, 5.6, 21.0});
            pgStock.run({1.0, kArticle});
            pgBase.run({14.0, QStringLiteral("A"), note});
            pgCommit.run();
        }
    } else {
        for (auto _ : state) {
            const qint64 save = g_saves++;
            const double note = noteOf(save);
            begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
            const QVariantList values = {QStringLiteral("A"), note, lineOf(save), kArticle,
                                         QStringLiteral("DIENTE ACRÍLICO ADICIONAL"), 1.0, 14.0, 0.0, 5.6, 21.0};
            for (int i = 0; i < values.size(); ++i)
                line.bindValue(i, values.at(i));
            line.exec();
            stock.bindValue(0, 1.0);
            stock.bindValue(1, kArticle);
            stock.exec();
            base.bindValue(0, 14.0);
            base.bindValue(1, QStringLiteral("A"));
            base.bindValue(2, note);
            base.exec();
            commit.exec(QStringLiteral("COMMIT"));
        }
    }
    state.counters["saves_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("synchronous=" + synchronousMode().toStdString());
}

} // namespace

BENCHMARK(LineSave_DataLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(LineSave_Bare)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
