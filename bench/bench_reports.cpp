// The report engine on a long list: 50,000 rows, about 1,000 A4 pages,
// laid out and written to a PDF file (the goal is under 10 s for both).
// The rows are held in memory: what is measured is the layout pass and
// the drawing, not the query. Its own program, for the fonts need a GUI
// application (offscreen):
//   cmake --build build --target molvar_bench_reports
//   QT_QPA_PLATFORM=offscreen build/bench/molvar_bench_reports

#include "fonttextmeasurer.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reportdocument.h"
#include "reportlayout.h"
#include "reportpdf.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace molvar;

namespace {

// One count drives both the generated rows and the rows/s counter, so changing it keeps the two in
// step.
constexpr int kRows = 50000;

// Every item gets y 0 and height 5; only its x and width come from the caller. mask and alignment
// are set for every kind, even where a kind may not use them.
ReportItem item(ReportItem::Kind kind, const QString &content, double x, double width, const QString &mask = QString(),
                Qt::Alignment align = Qt::AlignLeft)
{
    ReportItem i;
    i.kind = kind;
    i.rect = QRectF(x, 0, width, 5);
    // The content lands in exactly one member, chosen by kind. Label, Date and PageNumber items
    // all fall to text, so "Fecha: " and "Página Nº: " are texts, not fields.
    if (kind == ReportItem::Kind::Field)
        i.field = content;
    else if (kind == ReportItem::Kind::Expression)
        i.expression = content;
    else
        i.text = content;
    i.mask = mask;
    i.alignment = align;
    return i;
}

ReportBand band(double height, const QList<ReportItem> &items)
{
    ReportBand b;
    b.height = height;
    b.items = items;
    return b;
}

// A list of notes by clinic, as the lab prints them: page header with the
// date and "page n of m", one line per note, a total per clinic.
ReportDefinition listing()
{
    ReportDefinition def;
    def.title = QStringLiteral("Albaranes");
    def.pageHeader = band(15, {item(ReportItem::Kind::Label, QStringLiteral("Albaranes de clínicas"), 0, 100),
                               item(ReportItem::Kind::Date, QStringLiteral("Fecha: "), 120, 40),
                               item(ReportItem::Kind::Expression, QStringLiteral("'Página ' + PAGE() + ' de ' + PAGES()"), 160, 30)});
    def.pageFooter = band(10, {item(ReportItem::Kind::PageNumber, QStringLiteral("Página Nº: "), 150, 40)});
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("alb");
    ReportGroup clinic;
    clinic.expression = QStringLiteral("cliente");
    // The group footer sums the detail's total with the same "#,0.00" mask as the detail column.
    // rows() emits each clinic's 100 rows consecutively, so each clinic is one run.
    clinic.footer = band(5, {item(ReportItem::Kind::Label, QStringLiteral("Total Clinica"), 60, 40),
                             item(ReportItem::Kind::Expression, QStringLiteral("SUM(total)"), 150, 40, QStringLiteral("#,0.00"),
                                  Qt::AlignRight)});
    def.body->groups = {clinic};
    def.body->detail = band(5, {item(ReportItem::Kind::Field, QStringLiteral("albaran"), 0, 20, QStringLiteral("##,###"), Qt::AlignRight),
                                item(ReportItem::Kind::Field, QStringLiteral("fecha"), 25, 25, QStringLiteral("dd/mm/yyyy")),
                                item(ReportItem::Kind::Field, QStringLiteral("nompaciente"), 50, 80),
                                item(ReportItem::Kind::Field, QStringLiteral("total"), 150, 40, QStringLiteral("#,0.00"), Qt::AlignRight)});
    return def;
}

ReportData rows()
{
    ReportTable table({QStringLiteral("cliente"), QStringLiteral("albaran"), QStringLiteral("fecha"), QStringLiteral("nompaciente"),
                       QStringLiteral("total")});
    const QDate first(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        // cliente is 1 + i/100: rows 0–99 are clinic 1 and row 49,999 is clinic 500. fecha cycles
        // through 365 days from 2024-01-01 as an ISO string. total is 10 + (i % 997) × 1.25: row
        // 996 gives 1255.00, and row 997 wraps back to 10.00.
        table.appendRow({1 + i / 100, i + 1, first.addDays(i % 365).toString(Qt::ISODate),
                         QStringLiteral("Paciente número %1 de la clínica %2").arg(i + 1).arg(1 + i / 100), 10.0 + (i % 997) * 1.25});
    }
    ReportData data;
    data.setTable(QStringLiteral("alb"), table);
    return data;
}

void BM_ReportLayout(benchmark::State &state)
{
    // The definition, the data and the measurer are built once outside the timed loop, so only the
    // layout pass is measured. Each iteration lays out afresh with a new ReportLayout.
    const ReportDefinition def = listing();
    const ReportData data = rows();
    FontTextMeasurer measurer;
    qsizetype pages = 0;
    for (auto _ : state) {
        ReportLayout layout(def, data, measurer);
        pages = layout.run().pages.size();
    }
    state.counters["pages"] = double(pages);
    // A kIsRate counter is divided by the elapsed time. Three iterations count 150,000 rows over
    // the total time of all three.
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}
// Fixed at three iterations so a run of roughly 1,000 pages stays bounded.
BENCHMARK(BM_ReportLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReportToPdf(benchmark::State &state)
{
    const ReportDefinition def = listing();
    const ReportData data = rows();
    FontTextMeasurer measurer;
    QTemporaryDir dir;
    // Every iteration overwrites the same file inside the temporary folder. The counters below
    // read the last iteration's document and file.
    const QString path = dir.filePath(QStringLiteral("albaranes.pdf"));
    qsizetype pages = 0;
    for (auto _ : state) {
        ReportLayout layout(def, data, measurer);
        const ReportDocument doc = layout.run();
        ReportPdf::write(doc, path);
        pages = doc.pages.size();
    }
    state.counters["pages"] = double(pages);
    // The file size in bytes divided by 10^6; a 2,500,000-byte file reports 2.5.
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Only set when unset, so a platform the caller chose is kept. It must precede the
    // QGuiApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed before benchmark::Initialize, so Qt removes its own options from argv before the
    // benchmark library checks for unrecognised ones.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // An unknown argument ends the program with status 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
