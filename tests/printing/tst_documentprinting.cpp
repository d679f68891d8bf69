// Printing documents without windows: the template the dialogs preselect,
// what each starter template prints (read back from its PDF), the
// declaration number taken once under two connections, and the e-mail a
// print dialog prepares.

#include "calculatedfields.h"
#include "database.h"
#include "databaseerror.h"
#include "declarationnumber.h"
#include "directinvoices.h"
#include "documentmail.h"
#include "documentrenderer.h"
#include "maskformatter.h"
#include "printdialogdef.h"
#include "printeddocument.h"
#include "printingfixture.h"
#include "readonlysession.h"
#include "reportpdf.h"
#include "startertemplates.h"
#include "templatecatalog.h"
#include "testenvironment.h"
#include "transaction.h"
#include "verifactusettings.h"
#include "verificationurl.h"
#include "workspace.h"
#include "../reports/pdfqrcodes.h"
#include "../reports/pdftext.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace molvar;
using namespace molvar::printingfixture;

// Registers PrintKind with the meta-type system so addColumn<PrintKind> and QFETCH can carry it in
// data rows.
Q_DECLARE_METATYPE(PrintKind)

class TestDocumentPrinting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void preselection_data();
    void preselection();
    void catalogueOfAKind();
    void documentsAndTheirFiles_data();
    void documentsAndTheirFiles();
    void missingDocumentRefused();

    void noteTemplate();
    void declarationListsEveryMaterial_data();
    void declarationListsEveryMaterial();
    void invoiceOfNotesMatchesTheEditor();
    void directInvoiceTemplate();
    void registeredInvoicePrintsItsQrCode();
    void workOrderAndFeatures();

    void declarationNumberTakenOnce();
    void declarationNumbersUnderTwoConnections();

    void mailTexts();

private:
    // Renders a template from the reports folder for a document and returns the text of all its
    // pages, in order, as one list of lines.
    QStringList pdf(const QString &file, const PrintedDocument &document);
    PrintedDocument load(PrintKind kind, const QString &series, double number)
    {
        return PrintedDocument::load(*m_db, kind, series, number);
    }

    // A fresh environment, company connection and reports folder are made before each test
    // function and dropped after it.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<QTemporaryDir> m_reports;
};

// Runs before each test function, so every test starts from the fixture's rows with no declaration
// numbers yet assigned.
void TestDocumentPrinting::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    m_db = m_env->openCompany();
    fill(*m_db);
    m_reports = std::make_unique<QTemporaryDir>();
    // Installs the starter templates into a temporary folder; the count returned must match the
    // entries, so a file that is not installed fails setup.
    QCOMPARE(StarterTemplates::install(m_reports->path()), int(StarterTemplates::entries().size()));
}

void TestDocumentPrinting::cleanup()
{
    // The connection is closed before the environment it was opened from.
    m_db.reset();
    m_env.reset();
    m_reports.reset();
}

QStringList TestDocumentPrinting::pdf(const QString &file, const PrintedDocument &document)
{
    // Renders through a read-only session on company 0001 rather than through m_db.
    ReadOnlySession session(m_env->engine(), DatabaseKind::Company, m_env->workspace().companyLocation(QStringLiteral("0001")),
                            ReadOnlySession::Limits{});
    // The PDF lives in a temporary folder that is removed when the function returns, after its
    // text has been read.
    QTemporaryDir dir;
    const QString path = dir.filePath(document.pdfFileName());
    DocumentRenderer::writePdf(session, QDir(m_reports->path()).filePath(file), document.reportParameters(), path);
    QString error;
    const QList<QStringList> pages = pdfPages(path, &error);
    // Any read error aborts the run rather than letting the test compare against empty text.
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    QStringList lines;
    for (const QStringList &page : pages)
        lines += page;
    return lines;
}

void TestDocumentPrinting::preselection_data()
{
    // Each row gives a stored parameter and the index preselect must return for the three entries
    // built in the test.
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<qsizetype>("expected");
    // Entries: 0 "ALBARAN CLINICAS" AlbClin.qr2, 1 "ALBARAN" Albaran_Largo.QR2, 2 "OTRO" otro.qr2
    QTest::newRow("file, other case") << QStringLiteral("albaran_largo.qr2") << qsizetype(1);
    QTest::newRow("file, exact") << QStringLiteral("otro.qr2") << qsizetype(2);
    // Surrounding blanks are ignored before matching the first entry's file.
    QTest::newRow("file with blanks around") << QStringLiteral("  ALBCLIN.QR2 ") << qsizetype(0);
    QTest::newRow("a name") << QStringLiteral("OTRO") << qsizetype(2);
    QTest::newRow("a file before a name") << QStringLiteral("ALBARAN") << qsizetype(1);
    // No file or name matches, so the first entry is chosen; an empty parameter gets the same
    // result.
    QTest::newRow("neither") << QStringLiteral("factura.qr2") << qsizetype(0);
    QTest::newRow("empty") << QString() << qsizetype(0);
}

void TestDocumentPrinting::preselection()
{
    QFETCH(QString, parameter);
    QFETCH(qsizetype, expected);
    const QList<PrintTemplate> entries = {
        {1, QStringLiteral("ALBARAN CLINICAS"), QStringLiteral("A"), QStringLiteral("AlbClin.qr2")},
        {2, QStringLiteral("ALBARAN"), QStringLiteral("A"), QStringLiteral("Albaran_Largo.QR2")},
        {3, QStringLiteral("OTRO"), QStringLiteral("A"), QStringLiteral("otro.qr2")},
    };
    // "ALBARAN" is the second entry's name and, ignoring case, the start of
    // no file: the name wins over the first entry.
    QCOMPARE(TemplateCatalog::preselect(entries, parameter), expected);
    // With no entries the result is -1, whatever the parameter.
    QCOMPARE(TemplateCatalog::preselect({}, parameter), qsizetype(-1));
}

// The starter entries go into an empty catalogue only; entries of a kind
// come in name order, the file as stored: case and the whole declared width.
void TestDocumentPrinting::catalogueOfAKind()
{
    // The first fill adds every starter entry; the second adds none because the catalogue is no
    // longer empty.
    QCOMPARE(StarterTemplates::fillCatalogue(*m_db), int(StarterTemplates::entries().size()));
    QCOMPARE(StarterTemplates::fillCatalogue(*m_db), 0);
    // 19 + 52 + 4 = 75 characters, which must come back whole and in its case.
    const QString longName = QStringLiteral("Plantillas/Clinica_") + QString(52, QLatin1Char('x')) + QStringLiteral(".QR2");
    QCOMPARE(longName.size(), 75);
    insertRow(*m_db, QStringLiteral("plantillas"), {{QStringLiteral("Codigo"), 7.0}, {QStringLiteral("Nombre"), QStringLiteral("AAA PRIMERO")},
                                                    {QStringLiteral("Tipo"), QStringLiteral("A")}, {QStringLiteral("Fichero"), longName}});
    // The inserted entry and one starter entry of kind A; "AAA PRIMERO" sorts first.
    const QList<PrintTemplate> notes = TemplateCatalog::ofKind(*m_db, QStringLiteral("A"));
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0).name, QStringLiteral("AAA PRIMERO"));
    QCOMPARE(notes.at(0).file, longName);
    QCOMPARE(notes.at(1).file, QStringLiteral("albaran.qr2"));
    QCOMPARE(TemplateCatalog::ofKind(*m_db, QStringLiteral("D")).size(), 1);
    QVERIFY(TemplateCatalog::ofKind(*m_db, QStringLiteral("P")).isEmpty());

    // The parameters window stores a file name: its entry is preselected.
    m_db->exec(QStringLiteral("UPDATE parametros SET \"Plantilla4\" = ?"), {QStringLiteral("ALBARAN.QR2")});
    // The stored "ALBARAN.QR2" matches the starter file "albaran.qr2" ignoring case, at index 1.
    QCOMPARE(TemplateCatalog::preselect(notes, TemplateCatalog::parameterValue(*m_db, QStringLiteral("Plantilla4"))), qsizetype(1));
    // Every starter file is where its entry says.
    for (const StarterTemplates::Entry &e : StarterTemplates::entries())
        QVERIFY2(QFileInfo::exists(TemplateCatalog::filePath(m_reports->path(), {0, e.name, e.kind, e.file.toUpper()})),
                 qPrintable(e.file));
}

void TestDocumentPrinting::documentsAndTheirFiles_data()
{
    // Each row: the document, the template kind and parameter its dialog uses, and the PDF name it
    // is saved under.
    QTest::addColumn<PrintKind>("kind");
    QTest::addColumn<QString>("series");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("templateKind");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("file");
    QTest::newRow("note A") << PrintKind::Note << "A" << 57.0 << "A" << "Plantilla4" << "albaran_A-57.pdf";
    QTest::newRow("note B") << PrintKind::Note << "B" << 57.0 << "A" << "Plantilla4" << "albaran_B-57.pdf";
    QTest::newRow("declaration") << PrintKind::NoteDeclaration << "A" << 57.0 << "D" << "Plantilla7" << "declaracion_A-57.pdf";
    // A work order is loaded without a series; its file name has none, and the loaded series is A.
    QTest::newRow("order, no series") << PrintKind::WorkOrder << "" << 12.0 << "T" << "Plantilla8" << "orden_12.pdf";
    QTest::newRow("invoice of notes") << PrintKind::Invoice << "A" << 120.0 << "J" << "Plantilla6" << "factura_A-120.pdf";
    QTest::newRow("direct invoice") << PrintKind::Invoice << "A" << 121.0 << "F" << "Plantilla1" << "factura_A-121.pdf";
    QTest::newRow("invoice declaration") << PrintKind::InvoiceDeclaration << "A" << 121.0 << "D" << "Plantilla2"
                                         << "declaracion_factura_A-121.pdf";
}

void TestDocumentPrinting::documentsAndTheirFiles()
{
    QFETCH(PrintKind, kind);
    QFETCH(QString, series);
    QFETCH(double, number);
    const PrintedDocument doc = load(kind, series, number);
    QTEST(doc.templateKind(), "templateKind");
    QTEST(doc.defaultParameter(), "parameter");
    QTEST(doc.pdfFileName(), "file");
    // Every fixture document belongs to clinic 7 and patient "3", which is passed to the report as
    // the number 3.
    QCOMPARE(doc.clinic, 7.0);
    QCOMPARE(doc.patient, QStringLiteral("3"));
    QCOMPARE(doc.reportParameters().value(QStringLiteral("paciente")).toDouble(), 3.0);
    QCOMPARE(doc.series, series.isEmpty() ? QStringLiteral("A") : series);
}

void TestDocumentPrinting::missingDocumentRefused()
{
    // Returns the message of the DatabaseError that load throws, or an empty string if the
    // document loads.
    const auto message = [this](PrintKind kind, const QString &series, double number) {
        try {
            load(kind, series, number);
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QString();
    };
    // Series C has no notes, and invoice 5 and order 13 do not exist.
    QCOMPARE(message(PrintKind::Note, QStringLiteral("C"), 57), QStringLiteral("No existe el albarán C-57"));
    QCOMPARE(message(PrintKind::Invoice, QStringLiteral("A"), 5), QStringLiteral("No existe la factura A-5"));
    QCOMPARE(message(PrintKind::WorkOrder, QString(), 13), QStringLiteral("No existe la orden de trabajo 13"));
}

void TestDocumentPrinting::noteTemplate()
{
    const QStringList lines = pdf(QStringLiteral("albaran.qr2"), load(PrintKind::Note, QStringLiteral("A"), 57));
    const QString text = lines.join(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("PR1 CORONA METAL-CERAMICA 2 50,00 10 90,00")), qPrintable(text));
    QVERIFY2(lines.contains(QStringLiteral("PR2 PERNO COLADO 1 100,00 0 100,00")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Albarán nº: A-57")));
    QVERIFY(text.contains(QStringLiteral("Laboratorio Prueba")));
    QVERIFY(text.contains(QStringLiteral("CLINICA SONRISA")));
    QVERIFY(lines.contains(QStringLiteral("Base imponible 190,00")));
    // 21% of the 190,00 base is 39,90, for a total of 229,90.
    QVERIFY(lines.contains(QStringLiteral("Cuota IVA 39,90")));
    QVERIFY(lines.contains(QStringLiteral("TOTAL ALBARÁN 229,90")));
    // Series B's note of the same number is another document.
    QVERIFY(!text.contains(QStringLiteral("COMPOSTURA")));
}

void TestDocumentPrinting::declarationListsEveryMaterial_data()
{
    QTest::addColumn<PrintKind>("kind");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("materials");
    QTest::addColumn<QString>("prefix");
    // Each row: the declaration, how many materials it must list and the lot pattern; note lots
    // are zero-padded, invoice lots are not.
    QTest::newRow("note, eighteen records") << PrintKind::NoteDeclaration << 57.0 << 18 << QStringLiteral("LOTE-%1");
    QTest::newRow("direct invoice") << PrintKind::InvoiceDeclaration << 121.0 << 3 << QStringLiteral("TI-%1");
}

void TestDocumentPrinting::declarationListsEveryMaterial()
{
    QFETCH(PrintKind, kind);
    QFETCH(double, number);
    QFETCH(int, materials);
    QFETCH(QString, prefix);
    PrintedDocument doc = load(kind, QStringLiteral("A"), number);
    // The first number assigned comes from NFRA in the fixture, 41.
    QCOMPARE(DeclarationNumber::assign(*m_db, doc), 41.0);
    const QStringList lines = pdf(QStringLiteral("declaracion_conformidad.qr2"), doc);
    const QString text = lines.join(QLatin1Char('\n'));
    for (int i = 1; i <= materials; ++i) {
        // Note lots pad to two digits (LOTE-01); invoice lots do not (TI-1).
        const QString lot = kind == PrintKind::NoteDeclaration ? prefix.arg(i, 2, 10, QLatin1Char('0')) : prefix.arg(i);
        QVERIFY2(text.contains(lot), qPrintable(lot + QLatin1Char('\n') + text));
    }
    QVERIFY2(text.contains(QStringLiteral("Nº declaración: 41")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("uso exclusivo de: 3 PEREZ GIL, ANA")));
    // The registration number 2816 prints with a thousands dot.
    QVERIFY(text.contains(QStringLiteral("DRA. LOPEZ Nº colegiado: 2.816")));
    QVERIFY(text.contains(QStringLiteral("anexo I del Reglamento (UE) 2017/745")));
    QVERIFY(text.contains(QStringLiteral("Texto de informacion general")));
    QVERIFY(text.contains(QStringLiteral("Licencia de fabricante: PS-1234")));
    if (kind == PrintKind::NoteDeclaration) {
        // These pieces come from the o11 and o21 flags of note A-57.
        QVERIFY(text.contains(QStringLiteral("Piezas: 11 21")));
        QVERIFY(text.contains(QStringLiteral("Documento: ALBARAN A-57")));
    } else {
        QVERIFY(text.contains(QStringLiteral("Documento: FACTURA A-121")));
        // The invoice declaration lists only the invoice's own materials, not those of note A-57.
        QVERIFY(!text.contains(QStringLiteral("LOTE-01")));
    }
}

// The invoice, then each of its notes, then the note's lines; the totals
// are those the invoice editor shows, worked out by the same functions.
void TestDocumentPrinting::invoiceOfNotesMatchesTheEditor()
{
    const QStringList lines = pdf(QStringLiteral("factura_albaranes.qr2"), load(PrintKind::Invoice, QStringLiteral("A"), 120));
    const QString text = lines.join(QLatin1Char('\n'));
    // Returns the index of the first line starting with the given text, or -1.
    const auto at = [&lines](const QString &start) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(start))
                return i;
        return qsizetype(-1);
    };
    QVERIFY2(at(QStringLiteral("Albarán A-57")) >= 0, qPrintable(text));
    QVERIFY(at(QStringLiteral("Albarán A-57")) < at(QStringLiteral("PR1 CORONA")));
    QVERIFY(at(QStringLiteral("PR2 PERNO")) < at(QStringLiteral("Albarán A-58")));
    QVERIFY(at(QStringLiteral("Albarán A-58")) < at(QStringLiteral("PR3 FERULA")));
    // Each note's heading line ends with its total including IVA: 190 × 1.21 = 229,90 and 80.25 ×
    // 1.21 = 97,10.
    QVERIFY(lines.at(at(QStringLiteral("Albarán A-57"))).endsWith(QStringLiteral("229,90")));
    QVERIFY(lines.at(at(QStringLiteral("Albarán A-58"))).endsWith(QStringLiteral("97,10")));
    QVERIFY(!text.contains(QStringLiteral("COMPOSTURA")));
    QVERIFY(text.contains(QStringLiteral("Factura nº: A-120")));

    CalculatedFields::Values v;
    // The six inputs fill the first slots; the amounts that compute writes follow them, in
    // amountNames order.
    const QList<double> inputs = {270.25, 5, 21, 0, 0, 0}; // IMPORTE, DTO, IVA, Irpf, Icobro1, Icobro2
    for (qsizetype i = 0; i < inputs.size(); ++i)
        v.slot[size_t(i)] = inputs.at(i);
    CalculatedFields::compute(TotalsKind::InvoiceHeader, v);
    const QStringList amounts = CalculatedFields::amountNames(TotalsKind::InvoiceHeader);
    const auto amount = [&](const char *name) {
        // The slot index is six plus the amount's position in amountNames, formatted with a
        // decimal comma as the PDF shows it.
        return MaskFormatter::formatNumber(*v.slot[size_t(inputs.size() + amounts.indexOf(QString::fromUtf8(name)))],
                                           QStringLiteral("#,0.00"));
    };
    QCOMPARE(amount("total"), QStringLiteral("310,66"));
    QVERIFY2(lines.contains(QStringLiteral("Importe bruto 270,25")), qPrintable(text));
    QVERIFY(lines.contains(QStringLiteral("Importe descuento ") + amount("idto")));
    QVERIFY(lines.contains(QStringLiteral("Base imponible ") + amount("base")));
    QVERIFY(lines.contains(QStringLiteral("Cuota IVA ") + amount("iiva")));
    QVERIFY(lines.contains(QStringLiteral("TOTAL FACTURA ") + amount("total")));
}

// An invoice registered under VERI*FACTU prints the agency's verification
// address as a QR code that reads back from the page, with "VERI*FACTU"
// beside it; before it is registered it prints neither.
void TestDocumentPrinting::registeredInvoicePrintsItsQrCode()
{
    // Renders the direct-invoice template, appends the page text to *lines and returns the QR
    // codes decoded from the PDF.
    const auto qrCodes = [this](const PrintedDocument &document, QStringList *lines) {
        ReadOnlySession session(m_env->engine(), DatabaseKind::Company,
                                m_env->workspace().companyLocation(QStringLiteral("0001")), ReadOnlySession::Limits{});
        QTemporaryDir dir;
        const QString path = dir.filePath(document.pdfFileName());
        DocumentRenderer::writePdf(session, QDir(m_reports->path()).filePath(QStringLiteral("factura_directa.qr2")),
                                   document.reportParameters(), path);
        QString error;
        for (const QStringList &page : pdfPages(path, &error))
            *lines += page;
        const QStringList codes = pdfQrCodes(path, &error);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        return codes;
    };
    QStringList lines;
    // Before it is issued, the invoice prints no code.
    QCOMPARE(qrCodes(load(PrintKind::Invoice, QStringLiteral("A"), 121), &lines), QStringList());
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("VERI*FACTU")));

    // With VERI*FACTU on, issuing registers invoice 121, and the reload carries a verification URL
    // under the test base.
    VerifactuSettings::setOn(*m_db, true);
    QVERIFY(DirectInvoices::issue(*m_db, QStringLiteral("A"), 121));
    const PrintedDocument registered = load(PrintKind::Invoice, QStringLiteral("A"), 121);
    QVERIFY(registered.verificationUrl.startsWith(VerificationUrl::testBase()));
    lines.clear();
    // The one code read back equals that URL.
    QCOMPARE(qrCodes(registered, &lines), QStringList{registered.verificationUrl});
    QVERIFY2(lines.join(u'\n').contains(QStringLiteral("VERI*FACTU")), qPrintable(lines.join(u'\n')));
}

void TestDocumentPrinting::directInvoiceTemplate()
{
    const QStringList lines = pdf(QStringLiteral("factura_directa.qr2"), load(PrintKind::Invoice, QStringLiteral("A"), 121));
    const QString text = lines.join(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("IMP1 IMPLANTE UNITARIO 1 300,00 0 300,00")), qPrintable(text));
    // 2 × 75,50 = 151,00.
    QVERIFY(lines.contains(QStringLiteral("COR1 CORONA SOBRE IMPLANTE 2 75,50 0 151,00")));
    QVERIFY(text.contains(QStringLiteral("PEREZ GIL, ANA")));
    QVERIFY(lines.contains(QStringLiteral("Base imponible 451,00")));
    // 10% of the 451,00 base is 45,10, for a total of 496,10.
    QVERIFY(lines.contains(QStringLiteral("Cuota IVA 45,10")));
    QVERIFY(lines.contains(QStringLiteral("TOTAL FACTURA 496,10")));
}

void TestDocumentPrinting::workOrderAndFeatures()
{
    const QStringList order = pdf(QStringLiteral("orden_trabajo.qr2"), load(PrintKind::WorkOrder, QString(), 12));
    QVERIFY2(order.contains(QStringLiteral("PU1 PUENTE TRES PIEZAS 3")), qPrintable(order.join(QLatin1Char('\n'))));
    // Checked on the space-joined text rather than on a single line.
    QVERIFY(order.join(QLatin1Char(' ')).contains(QStringLiteral("Orden de trabajo nº: 12")));

    // The features template renders from note A-57's records; the checks look at the last
    // material, MATERIAL 18, and the first lot.
    const QStringList features = pdf(QStringLiteral("caracteristicas_protesis.qr2"), load(PrintKind::Note, QStringLiteral("A"), 57));
    const QString text = features.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QStringLiteral("MATERIAL 18")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("LOTE-01")));
}

void TestDocumentPrinting::declarationNumberTakenOnce()
{
    // Numbers run from NFRA: A-57 gets 41, a reload shows 41 stored, and assigning again keeps it.
    PrintedDocument note = load(PrintKind::NoteDeclaration, QStringLiteral("A"), 57);
    QCOMPARE(DeclarationNumber::assign(*m_db, note), 41.0);
    PrintedDocument again = load(PrintKind::NoteDeclaration, QStringLiteral("A"), 57);
    QCOMPARE(again.declaration, 41.0);
    QCOMPARE(DeclarationNumber::assign(*m_db, again), 41.0);
    // B-57 and invoice 121 take 42 and 43, leaving NFRA at 44 and the invoice header holding 43.
    PrintedDocument other = load(PrintKind::NoteDeclaration, QStringLiteral("B"), 57);
    QCOMPARE(DeclarationNumber::assign(*m_db, other), 42.0);
    PrintedDocument invoice = load(PrintKind::InvoiceDeclaration, QStringLiteral("A"), 121);
    QCOMPARE(DeclarationNumber::assign(*m_db, invoice), 43.0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT \"NFRA\" FROM parametros")).toDouble(), 44.0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT \"Declaracion\" FROM cabfra WHERE \"Numfra\" = 121")).toDouble(), 43.0);
}

// Two workstations print declarations at once: the one that comes second
// waits for the first, the same note keeps one number and two notes get
// two.
void TestDocumentPrinting::declarationNumbersUnderTwoConnections()
{
    // This connection assigns 41 inside an open transaction, so the other connection cannot take a
    // number until the commit.
    Transaction first(*m_db);
    PrintedDocument mine = load(PrintKind::NoteDeclaration, QStringLiteral("A"), 57);
    QCOMPARE(DeclarationNumber::assign(*m_db, mine), 41.0);
    // Atomic because the thread writes it while this thread reads it.
    std::atomic<bool> done{false};
    double same = 0;
    double other = 0;
    QString failure;
    // Stands for a second workstation with its own connection.
    std::thread workstation([&] {
        try {
            auto conn = m_env->openCompany();
            PrintedDocument a = PrintedDocument::load(*conn, PrintKind::NoteDeclaration, QStringLiteral("A"), 57);
            same = DeclarationNumber::assign(*conn, a);
            PrintedDocument b = PrintedDocument::load(*conn, PrintKind::NoteDeclaration, QStringLiteral("B"), 57);
            other = DeclarationNumber::assign(*conn, b);
        } catch (const DatabaseError &e) {
            failure = e.message();
        }
        done = true;
    });
    // Gives the thread time to reach the assignment; had it finished in this time, it did not
    // wait.
    QTest::qWait(300);
    // Read before the commit, since after it the thread can finish.
    const bool waited = !done;
    first.commit();
    // Joined before same, other and failure are read.
    workstation.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(waited);
    // After the commit the thread finds A-57 already numbered 41 and gives B-57 42, so NFRA ends
    // at 43.
    QCOMPARE(same, 41.0);
    QCOMPARE(other, 42.0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT \"NFRA\" FROM parametros")).toDouble(), 43.0);
}

// Texts join their lines with CRLF; each print dialog, picked by class name, gives its own subject
// and greeting.
void TestDocumentPrinting::mailTexts()
{
    const QString crlf = QStringLiteral("\r\n");
    const DocumentMail note = DocumentMail::prepare(*m_db, PrintDialogs::byName(QStringLiteral("Tdlgalbprn")),
                                                    load(PrintKind::Note, QStringLiteral("A"), 57));
    // The sender comes from the parameters row; the recipient is the clinic of note A-57.
    QCOMPARE(note.from, QStringLiteral("lab@prueba.es"));
    QCOMPARE(note.to, QStringLiteral("clinica@sonrisa.es"));
    QCOMPARE(note.subject, QStringLiteral("N/ALBARAN Nº:57"));
    QCOMPARE(note.text, QStringLiteral("Apreciado Sres:") + crlf + QStringLiteral("En el fichero adjunto les remitimos nuestro Albarán nº 57")
                            + crlf + crlf + QStringLiteral("Reciban un cordial saludo") + crlf + QStringLiteral("Laboratorio Prueba"));
    QVERIFY(note.missingMessage.isEmpty());

    // A direct invoice goes to its patient.
    const DocumentMail direct = DocumentMail::prepare(*m_db, PrintDialogs::byName(QStringLiteral("Tdlgfradprn")),
                                                      load(PrintKind::Invoice, QStringLiteral("A"), 121));
    // The recipient is patient 3's address.
    QCOMPARE(direct.to, QStringLiteral("ana@correo.es"));
    QCOMPARE(direct.subject, QStringLiteral("N/FRA Nº 121"));
    QCOMPARE(direct.text, QStringLiteral("Apreciado colaborador") + crlf
                              + QStringLiteral("En el fichero adjunto les remitimos nuestra Factura nº 121") + crlf + crlf
                              + QStringLiteral("Reciban un cordial saludo") + crlf + QStringLiteral("Laboratorio Prueba"));
    const DocumentMail declaration = DocumentMail::prepare(*m_db, PrintDialogs::byName(QStringLiteral("Tdlgconfdprn")),
                                                           load(PrintKind::InvoiceDeclaration, QStringLiteral("A"), 121));
    QCOMPARE(declaration.subject, QStringLiteral("DECLARACION CONFORMIDAD PROTESIS:121"));
    QVERIFY(declaration.text.startsWith(QStringLiteral("Apreciado Sres:") + crlf
                                        + QStringLiteral("En el fichero adjunto les remitimos declaración conformidad 121") + crlf));

    // Recipients that no longer exist: the address stays empty.
    m_db->exec(QStringLiteral("DELETE FROM clientes"));
    m_db->exec(QStringLiteral("DELETE FROM dentistas"));
    const DocumentMail noPatient = DocumentMail::prepare(*m_db, PrintDialogs::byName(QStringLiteral("Tdlgfradprn")),
                                                         load(PrintKind::Invoice, QStringLiteral("A"), 121));
    QCOMPARE(noPatient.missingMessage, QStringLiteral("Cliente no existe"));
    QVERIFY(noPatient.to.isEmpty());
    const DocumentMail noClinic = DocumentMail::prepare(*m_db, PrintDialogs::byName(QStringLiteral("Tdlgfradprn")),
                                                        load(PrintKind::Invoice, QStringLiteral("A"), 120));
    QCOMPARE(noClinic.missingMessage, QStringLiteral("Dentista no existe"));

    QCOMPARE(PrintDialogs::forInvoice(QStringLiteral("A")).className, QStringLiteral("Tdlgfraprn"));
    QCOMPARE(PrintDialogs::forInvoice(QStringLiteral("B")).className, QStringLiteral("Tdlgfradprn"));
}

QTEST_MAIN(TestDocumentPrinting)
#include "tst_documentprinting.moc"
