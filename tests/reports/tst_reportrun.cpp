// A whole run of a report file, on both engines: the parameters given as
// text or as values, the captions and visibility set by the caller, the
// refusal of an empty body when the caller asks for rows, and the engine's
// messages for what cannot run.

#include "database.h"
#include "readonlysession.h"
#include "reportdocument.h"
#include "reporterror.h"
#include "reportrun.h"
#include "testenvironment.h"
#include "workspace.h"
#include "../tools/tablefixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

using Captions = QHash<QString, QString>;
using Visibility = QHash<QString, bool>;

namespace {

// Dentists from :desde on; a heading label the caller captions and a
// footer band the caller may hide.
const QByteArray kReport = R"json({
  "format": "molvar-report", "version": 1,
  "title": "Dentistas",
  "page": {"paper": "A4", "orientation": "portrait",
           "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "parameters": [{"name": "desde", "type": "integer", "default": "0"},
                 {"name": "nombre", "type": "text", "default": "zzzz"}],
  "dataSets": [{"name": "d", "sql": "@SQL@"}],
  "pageHeader": {"height": 8, "items": [
    {"kind": "label", "name": "cabecera", "text": "Sin título", "x": 0, "y": 0, "width": 100, "height": 6}]},
  "body": {"dataSet": "d",
    "detail": {"height": 5, "items": [
      {"kind": "field", "field": "codigo", "x": 0, "y": 0, "width": 20, "height": 5},
      {"kind": "field", "field": "nombre", "x": 30, "y": 0, "width": 80, "height": 5}]}},
  "summary": {"name": "resumen", "height": 6, "items": [
    {"kind": "label", "name": "fin", "text": "Fin del listado", "x": 0, "y": 0, "width": 60, "height": 5}]}
})json";

// Outside the raw text above: the quoted column names of both engines.
const QByteArray kSql = "select t.\\\"Codigo\\\" as codigo, t.\\\"Nombre\\\" as nombre from dentistas t"
                        " where t.\\\"Codigo\\\" >= :desde and t.\\\"Nombre\\\" <= :nombre order by t.\\\"Codigo\\\"";

// Collects the text of every Text primitive, page by page in drawing order, and skips other kinds.
// The expected lists therefore cover the whole printed sequence.
QStringList texts(const ReportDocument &document)
{
    QStringList out;
    for (const ReportPage &page : document.pages) {
        for (const ReportPrimitive &p : page.primitives) {
            if (p.kind == ReportPrimitive::Kind::Text)
                out.append(p.text);
        }
    }
    return out;
}

} // namespace

// Each test gets a fresh company with three dentists, and the report file is rewritten into m_dir.
// The runs read through a new read-only session each time.
class TestReportRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        {
            auto db = m_env->openCompany();
            const QList<std::pair<double, QString>> rows = {{1, QStringLiteral("Ana")},
                                                            {2, QStringLiteral("Luis")},
                                                            {3, QStringLiteral("Marta")}};
            for (const auto &[code, name] : rows)
                insertRow(*db, QStringLiteral("dentistas"),
                          {{QStringLiteral("Codigo"), code}, {QStringLiteral("Nombre"), name}});
        }
        QFile file(m_dir.filePath(QStringLiteral("dentistas.qr2")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The placeholder becomes the SQL. Its \" sequences are JSON-escaped quotes inside the
        // "sql" string. The same file name is rewritten on every init.
        file.write(QByteArray(kReport).replace("@SQL@", kSql));
    }
    void cleanup() { m_env.reset(); }

    void run_data()
    {
        QTest::addColumn<QVariantHash>("parameters");
        QTest::addColumn<Captions>("captions");
        QTest::addColumn<Visibility>("visibility");
        QTest::addColumn<QStringList>("expected");

        const QString heading = QStringLiteral("Sin título");
        const QString end = QStringLiteral("Fin del listado");
        // The defaults desde 0 and nombre "zzzz" let all three names through the <= :nombre
        // filter, so the list holds the heading, each code and name, then the summary label.
        QTest::newRow("defaults") << QVariantHash{} << Captions{} << Visibility{}
                                  << QStringList{heading, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("2"),
                                                 QStringLiteral("Luis"), QStringLiteral("3"), QStringLiteral("Marta"), end};
        // Text "2" is converted to the declared integer, which leaves dentists 2 and 3.
        QTest::newRow("text read as its type") << QVariantHash{{QStringLiteral("desde"), QStringLiteral("2")}}
                                               << Captions{} << Visibility{}
                                               << QStringList{heading, QStringLiteral("2"), QStringLiteral("Luis"),
                                                              QStringLiteral("3"), QStringLiteral("Marta"), end};
        // With desde 3 and nombre "Marta", only Marta satisfies both Codigo ≥ 3 and Nombre <=
        // "Marta".
        QTest::newRow("values bound as they are")
            << QVariantHash{{QStringLiteral("desde"), 3}, {QStringLiteral("nombre"), QStringLiteral("Marta")}}
            << Captions{} << Visibility{}
            << QStringList{heading, QStringLiteral("3"), QStringLiteral("Marta"), end};
        // The caption replaces the heading label's text, and hiding the band "resumen" drops its
        // label. The unknown names "noexiste" and "otra" are ignored and raise no error.
        QTest::newRow("caption, hidden band, unknown names ignored")
            << QVariantHash{{QStringLiteral("desde"), 3}}
            << Captions{{QStringLiteral("cabecera"), QStringLiteral("Desde el 3")},
                                       {QStringLiteral("noexiste"), QStringLiteral("x")}}
            << Visibility{{QStringLiteral("resumen"), false}, {QStringLiteral("otra"), false}}
            << QStringList{QStringLiteral("Desde el 3"), QStringLiteral("3"), QStringLiteral("Marta")};
        // Hiding the single item "fin" drops just that label, while its band stays.
        QTest::newRow("hidden item") << QVariantHash{{QStringLiteral("desde"), 3}} << Captions{}
                                     << Visibility{{QStringLiteral("fin"), false}}
                                     << QStringList{heading, QStringLiteral("3"), QStringLiteral("Marta")};
    }
    void run()
    {
        QFETCH(QVariantHash, parameters);
        QFETCH(Captions, captions);
        QFETCH(Visibility, visibility);
        QFETCH(QStringList, expected);
        ReportRun::Request request{path(), parameters, captions, visibility};
        // Every row here returns records, so requiring rows never refuses.
        const ReportDocument document = ReportRun::run(*session(), request, requiringRows());
        QCOMPARE(document.title, QStringLiteral("Dentistas"));
        QCOMPARE(texts(document), expected);
    }

    // An empty body is a document without records, unless the caller asks
    // for rows: then "No hay información".
    void emptyBody()
    {
        // No dentist has a code ≥ 9, so the body is empty.
        ReportRun::Request request{path(), {{QStringLiteral("desde"), 9}}, {}, {}};
        // With default options the empty body still yields the heading and the summary.
        const ReportDocument document = ReportRun::run(*session(), request);
        QCOMPARE(texts(document), (QStringList{QStringLiteral("Sin título"), QStringLiteral("Fin del listado")}));
        QCOMPARE(refusal(request, requiringRows()), QStringLiteral("No hay información"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantHash>("parameters");
        QTest::addColumn<QString>("message");
        // An empty file means the report written by init(). The message is a fragment the refusal
        // must contain, except for the missing-file row, which is compared exactly.
        QTest::newRow("no file") << QStringLiteral("otro.qr2") << QVariantHash{} << QString();
        QTest::newRow("undeclared parameter") << QString() << QVariantHash{{QStringLiteral("hasta"), 3}}
                                              << QStringLiteral("hasta");
        QTest::newRow("not a value of its type") << QString() << QVariantHash{{QStringLiteral("desde"), QStringLiteral("tres")}}
                                                 << QStringLiteral("tres");
    }
    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QVariantHash, parameters);
        QFETCH(QString, message);
        // The missing file is joined to m_dir, so the exact message can quote its full path.
        ReportRun::Request request{file.isEmpty() ? path() : m_dir.filePath(file), parameters, {}, {}};
        const QString refused = refusal(request);
        QVERIFY2(!refused.isEmpty(), "the run was not refused");
        if (file.isEmpty())
            QVERIFY2(refused.contains(message), qPrintable(refused));
        else
            QCOMPARE(refused, QStringLiteral("No existe el informe %1").arg(request.path));
    }

private:
    QString path() const { return m_dir.filePath(QStringLiteral("dentistas.qr2")); }
    // Each call opens a new session on company "0001". The returned temporary lives until the end
    // of the run call that dereferences it.
    std::unique_ptr<ReadOnlySession> session()
    {
        return std::make_unique<ReadOnlySession>(m_env->engine(), DatabaseKind::Company,
                                                 m_env->workspace().companyLocation(QStringLiteral("0001")),
                                                 ReadOnlySession::Limits{});
    }
    static ReportRun::Options requiringRows()
    {
        ReportRun::Options options;
        options.requireRows = true;
        return options;
    }
    // Only ReportError is caught; an empty result means the run succeeded.
    QString refusal(const ReportRun::Request &request, const ReportRun::Options &options = {})
    {
        try {
            ReportRun::run(*session(), request, options);
        } catch (const ReportError &e) {
            return e.message();
        }
        return QString();
    }

    // One directory serves the test object's whole life, while the environment is rebuilt for
    // every test.
    QTemporaryDir m_dir;
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestReportRun)
#include "tst_reportrun.moc"
