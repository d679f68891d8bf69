// What a report's queries and parameters take before anything runs: named
// parameters turned into bound ones, and parameter values read from text.

#include "reportdefinition.h"
#include "reporterror.h"
#include "reportparameters.h"
#include "reportquery.h"

#include <QDate>
#include <QtTest>

using namespace molvar;

// Each _data slot fills a table of named columns row by row, and the slot of the same name without
// the suffix runs once per row, reading those columns back with QFETCH.
class TestReportParameters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statementsTakeNamedParameters_data();
    void statementsTakeNamedParameters();
    void parametersFromText_data();
    void parametersFromText();
};

void TestReportParameters::statementsTakeNamedParameters_data()
{
    // The statement as written, the text expected back with positional placeholders, and the
    // parameter names in the order of their placeholders.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("prepared");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("in order of appearance") << QStringLiteral("select * from t where a >= :desde and b <= :hasta")
                                            << QStringLiteral("select * from t where a >= ? and b <= ?")
                                            << QStringList{QStringLiteral("desde"), QStringLiteral("hasta")};
    // A name used twice yields two placeholders and appears twice in the list, so values are bound
    // by position and not by distinct name.
    QTest::newRow("used twice") << QStringLiteral("select :a, :a") << QStringLiteral("select ?, ?")
                                << QStringList{QStringLiteral("a"), QStringLiteral("a")};
    // Colons inside single-quoted literals, double-quoted identifiers and a literal with a doubled
    // quote are left as written; only the final :a is replaced.
    QTest::newRow("not inside texts or quoted names")
        << QStringLiteral("select ':x', \"c:y\", 'it''s :z' from t where a = :a")
        << QStringLiteral("select ':x', \"c:y\", 'it''s :z' from t where a = ?") << QStringList{QStringLiteral("a")};
    // The double colon of a cast stays intact, so a colon that follows another colon does not
    // start a parameter name.
    QTest::newRow("a cast is no parameter") << QStringLiteral("select a::text from t where b = :b")
                                            << QStringLiteral("select a::text from t where b = ?") << QStringList{QStringLiteral("b")};
    QTest::newRow("not inside comments") << QStringLiteral("-- :a\nselect /* :b */ 1 from t where c = :c")
                                         << QStringLiteral("select  1 from t where c = ?") << QStringList{QStringLiteral("c")};
    // The final semicolon and the blanks after it are removed; keyword case is not changed.
    QTest::newRow("final semicolon") << QStringLiteral("SELECT 1;  ") << QStringLiteral("SELECT 1") << QStringList();
    QTest::newRow("WITH") << QStringLiteral("with x as (select 1) select * from x")
                          << QStringLiteral("with x as (select 1) select * from x") << QStringList();
}

void TestReportParameters::statementsTakeNamedParameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, prepared);
    QFETCH(QStringList, names);
    // prepare is called on the type itself; the returned statement carries both the rewritten text
    // and the ordered names.
    const ReportQuery::Statement st = ReportQuery::prepare(sql);
    QCOMPARE(st.sql, prepared);
    QCOMPARE(st.parameters, names);
}

void TestReportParameters::parametersFromText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");

    // A dot counts as a thousands separator and a comma as the decimal mark: "1.234,5" reads as
    // 1234.5.
    QTest::newRow("Spanish number") << QStringLiteral("importe") << QStringLiteral("1.234,5") << QVariant(1234.5) << QString();
    // A dot with no comma is taken as the decimal mark, so "1234.5" reads as the same 1234.5.
    QTest::newRow("dotted number") << QStringLiteral("importe") << QStringLiteral("1234.5") << QVariant(1234.5) << QString();
    QTest::newRow("not a number") << QStringLiteral("importe") << QStringLiteral("mil") << QVariant()
                                  << QStringLiteral("Valor no válido para el parámetro «importe» (número): «mil»");
    // Integer parameters are expected back as a qlonglong.
    QTest::newRow("integer") << QStringLiteral("cliente") << QStringLiteral("42") << QVariant(qlonglong(42)) << QString();
    // A decimal value is refused for an integer parameter rather than rounded; the message gives
    // the name, the type word and the text.
    QTest::newRow("integer with decimals") << QStringLiteral("cliente") << QStringLiteral("4,2") << QVariant()
                                           << QStringLiteral("Valor no válido para el parámetro «cliente» (entero): «4,2»");
    // Day comes first: "5/1/2024" is 5 January 2024, the same date as the ISO form in the next
    // row.
    QTest::newRow("Spanish date") << QStringLiteral("fecha") << QStringLiteral("5/1/2024") << QVariant(QDate(2024, 1, 5)) << QString();
    QTest::newRow("ISO date") << QStringLiteral("fecha") << QStringLiteral("2024-01-05") << QVariant(QDate(2024, 1, 5)) << QString();
    // A day the month does not have is refused, not carried into the next month.
    QTest::newRow("impossible date") << QStringLiteral("fecha") << QStringLiteral("31/02/2024") << QVariant()
                                     << QStringLiteral("Valor no válido para el parámetro «fecha» (fecha): «31/02/2024»");
    // Text values keep their surrounding blanks.
    QTest::newRow("text as typed") << QStringLiteral("serie") << QStringLiteral(" A ") << QVariant(QStringLiteral(" A ")) << QString();
    // Names match regardless of case; the value is stored under the declared name "serie".
    QTest::newRow("name ignores case") << QStringLiteral("SERIE") << QStringLiteral("B") << QVariant(QStringLiteral("B")) << QString();
    QTest::newRow("undeclared") << QStringLiteral("otro") << QStringLiteral("1") << QVariant()
                                << QStringLiteral("El informe no tiene el parámetro «otro»");
}

void TestReportParameters::parametersFromText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, message);

    ReportDefinition def;
    // Four declared parameters, each with a default text; "serie" alone has a null default.
    def.parameters = {{QStringLiteral("importe"), ReportParameter::Type::Number, QStringLiteral("0")},
                      {QStringLiteral("cliente"), ReportParameter::Type::Integer, QStringLiteral("1")},
                      {QStringLiteral("fecha"), ReportParameter::Type::Date, QStringLiteral("01/01/2000")},
                      {QStringLiteral("serie"), ReportParameter::Type::Text, QString()}};
    ReportParameters params(def);
    // Giving "serie" a value first means values() can succeed for every row; the second half shows
    // what happens without it.
    params.set(QStringLiteral("serie"), QStringLiteral("A"));
    QString refused;
    // set throws ReportError when it refuses a value, so refused stays empty for accepted rows and
    // is compared against an empty message.
    try {
        params.set(name, text);
    } catch (const ReportError &e) {
        refused = e.message();
    }
    QCOMPARE(refused, message);
    // Refused rows stop here; nothing else is checked for them.
    if (!message.isEmpty())
        return;
    const QVariantHash values = params.values();
    // The key is taken from the declared parameter, so the "SERIE" row looks up "serie".
    QCOMPARE(values.value(def.parameter(name)->name), value);
    // The others keep their defaults.
    QCOMPARE(values.value(QStringLiteral("fecha")).toDate().isValid(), true);

    // A fresh set of parameters in which "serie" was never given a value.
    ReportParameters none(def);
    QString missing;
    try {
        none.values();
    } catch (const ReportError &e) {
        missing = e.message();
    }
    // "serie" is the only parameter declared without a default, and the expected message names it.
    QCOMPARE(missing, QStringLiteral("Falta el valor del parámetro «serie»"));
}


// No GUI application object is needed here, unlike the PDF test, which measures fonts.
QTEST_GUILESS_MAIN(TestReportParameters)
#include "tst_reportparameters.moc"
