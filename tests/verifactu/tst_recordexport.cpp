// Rectifying invoices and the agency's XML of the registration records, on
// both engines: a rectification by differences and one by substitution
// with their amounts, links and pending collections; the documents
// validated against the agency's XSD files (when $MOLVAR_VERIFACTU_XSD
// names their folder) and read back; a thousand records to a document.

#include "chainverifier.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "invoiceregistry.h"
#include "invoices.h"
#include "noteinvoicing.h"
#include "recordexport.h"
#include "rectifyinginvoices.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "verifactusettings.h"

#include <QDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <memory>

using namespace molvar;

namespace {

const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");
const QDate kNoteDate(2026, 11, 30);
const QDate kInvoiceDate(2026, 12, 1);

// The errors libxml2 finds validating `xml` against SuministroLR.xsd in
// `folder`; empty when valid.
QString schemaErrors(const QString &folder, const QByteArray &xml)
{
    QString errors;
    const QByteArray path = QDir(folder).filePath(QStringLiteral("SuministroLR.xsd")).toLocal8Bit();
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.constData());
    xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
    if (!schema) {
        errors = QStringLiteral("el esquema no se puede leer");
    } else {
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "registros.xml", nullptr, XML_PARSE_NONET);
        xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidStructuredErrors(
            valid,
            [](void *out, xmlError *error) {
                *static_cast<QString *>(out) += QStringLiteral("línea %1: %2").arg(error->line).arg(QString::fromUtf8(error->message));
            },
            &errors);
        if (!doc || xmlSchemaValidateDoc(valid, doc) != 0)
            errors += QStringLiteral(" (no válido)");
        xmlSchemaFreeValidCtxt(valid);
        if (doc)
            xmlFreeDoc(doc);
        xmlSchemaFree(schema);
    }
    if (parser)
        xmlSchemaFreeParserCtxt(parser);
    return errors;
}

// The text of every element of that name, in document order.
QStringList texts(const QByteArray &xml, const QString &name)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            out.append(reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return out;
}

} // namespace

class TestRecordExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    double invoice(const QString &series, double noteNumber, double clinic, double base)
    {
        insert(QStringLiteral("cabalb"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Albaran"), noteNumber},
                                          {QStringLiteral("Fecha"), kNoteDate}, {QStringLiteral("Cliente"), clinic},
                                          {QStringLiteral("Marca"), QStringLiteral("S")}, {QStringLiteral("Factura"), 0.0},
                                          {QStringLiteral("Base1"), base}, {QStringLiteral("Iva1"), 21.0},
                                          {QStringLiteral("Fc"), kNoteDate}});
        NoteInvoicing::Request r;
        r.series = series;
        r.date = kInvoiceDate;
        r.clinic = clinic;
        r.irpf = 0;
        r.notes.append({A, noteNumber});
        return NoteInvoicing::invoice(db(), r).number;
    }
    std::optional<Record> pending(const QString &series, double number)
    {
        return StoredRow::read(db(), QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")},
                               {series, number});
    }
    // A120 and A121 with VAT, B1 exempt and annulled, R1 rectifying A120
    // by differences, R2 A121 by substitution.
    void makeChain()
    {
        invoice(A, 1, 3, 100);
        invoice(B, 2, 4, 50);
        invoice(A, 3, 3, 200);
        QCOMPARE(Invoices::remove(db(), B, 1), Invoices::RemoveResult::Annulled);
        RectifyingInvoices::Request differences;
        differences.rectified = {{A, 120}};
        differences.reason = QStringLiteral("R1");
        differences.date = QDate(2026, 12, 2);
        differences.amount = -10;
        QCOMPARE(RectifyingInvoices::issue(db(), differences).text(), QStringLiteral("R 1 -12.10"));
        RectifyingInvoices::Request substitution = differences;
        substitution.rectified = {{A, 121}};
        substitution.reason = QStringLiteral("R4");
        substitution.method = RectifyingInvoices::Method::Substitution;
        substitution.amount = 150;
        QCOMPARE(RectifyingInvoices::issue(db(), substitution).text(), QStringLiteral("R 2 181.50"));
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("CIF"), QStringLiteral("B12345678")},
                                              {QStringLiteral("RAZONSOCIAL"), QStringLiteral("LABORATORIO DENTAL S.L.")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA SOL")},
                                             {QStringLiteral("Razonsoc"), QStringLiteral("SOL DENTAL & ASOCIADOS S.L.")},
                                             {QStringLiteral("Nif"), QStringLiteral("B87654321")},
                                             {QStringLiteral("Iva"), QStringLiteral("G")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 4.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA MAR")},
                                             {QStringLiteral("Iva"), QStringLiteral("E")}});
        for (const auto &[code, vat] : {std::pair{A, QStringLiteral("S")}, std::pair{B, QStringLiteral("N")}})
            insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Numero"), code == A ? 120.0 : 1.0},
                                                  {QStringLiteral("aiva"), vat}});
        VerifactuSettings::setOn(db(), true);
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    // By differences the rectifying invoice carries the difference (its
    // pending collection negative) and the rectified one keeps its own; by
    // substitution it carries the corrected amounts and the rectified
    // invoice's pending collection goes. Both are registered R types.
    void rectifyingInvoices()
    {
        makeChain();
        QCOMPARE(pending(QStringLiteral("R"), 1)->asFloat(QStringLiteral("Pendiente")), -12.10);
        QVERIFY(pending(A, 120));
        QCOMPARE(pending(QStringLiteral("R"), 2)->asFloat(QStringLiteral("Pendiente")), 181.50);
        QVERIFY(!pending(A, 121));
        const QList<RegistrationRecord> chain = InvoiceRegistry::chain(db());
        QCOMPARE(chain.size(), 6);
        QCOMPARE(chain.at(4).invoiceType, QStringLiteral("R1"));
        QCOMPARE(chain.at(4).rectifyingKind, QStringLiteral("I"));
        QCOMPARE(chain.at(4).totalAmount, -12.10);
        QCOMPARE(chain.at(5).invoiceType, QStringLiteral("R4"));
        QCOMPARE(chain.at(5).rectifyingKind, QStringLiteral("S"));
        QVERIFY(ChainVerifier::verify(db()).sound);

        // Refused: a bad reason, an annulled invoice, substitution once
        // money was collected.
        RectifyingInvoices::Request bad;
        bad.rectified = {{A, 120}};
        bad.date = kInvoiceDate;
        bad.reason = QStringLiteral("R9");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, RectifyingInvoices::issue(db(), bad));
        bad.reason = QStringLiteral("R1");
        bad.rectified = {{B, 1}};
        QVERIFY_THROWS_EXCEPTION(DatabaseError, RectifyingInvoices::issue(db(), bad));
        db().exec(QStringLiteral("UPDATE cabfra SET %1 = 1 WHERE %2 = 'A'")
                      .arg(Dialect::quote(QStringLiteral("Icobro1")), Dialect::quote(QStringLiteral("SERIE"))));
        bad.rectified = {{A, 120}};
        bad.method = RectifyingInvoices::Method::Substitution;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, RectifyingInvoices::issue(db(), bad));
        QCOMPARE(InvoiceRegistry::chain(db()).size(), 6);
    }

    // The export holds every record in chain order as the agency's schema
    // describes it, each fingerprint and link as stored.
    void exportFollowsTheAgencySchema()
    {
        makeChain();
        const QList<RegistrationRecord> records = RecordExport::select(db(), QDate(), QDate());
        const QList<QByteArray> documents = RecordExport::documents(db(), records);
        QCOMPARE(documents.size(), 1);
        const QByteArray &xml = documents.first();

        const QString folder = qEnvironmentVariable("MOLVAR_VERIFACTU_XSD");
        if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("SuministroLR.xsd")))) {
            const QString errors = schemaErrors(folder, xml);
            QVERIFY2(errors.isEmpty(), qPrintable(errors + QLatin1Char('\n') + QString::fromUtf8(xml)));
        } else {
            qInfo("Sin los XSD de la AEAT ($MOLVAR_VERIFACTU_XSD): solo se comprueba la estructura");
        }

        QStringList fingerprints;
        for (const RegistrationRecord &r : records)
            fingerprints.append(r.fingerprint);
        QCOMPARE(texts(xml, QStringLiteral("RegistroFactura")).size(), 6);
        QCOMPARE(texts(xml, QStringLiteral("RegistroAnulacion")).size(), 1);
        QCOMPARE(texts(xml, QStringLiteral("NumSerieFacturaAnulada")), QStringList{QStringLiteral("B1")});
        QCOMPARE(texts(xml, QStringLiteral("PrimerRegistro")), QStringList{QStringLiteral("S")});
        QCOMPARE(texts(xml, QStringLiteral("OperacionExenta")), QStringList{QStringLiteral("E1")});
        QCOMPARE(texts(xml, QStringLiteral("TipoFactura")),
                 (QStringList{QStringLiteral("F1"), QStringLiteral("F1"), QStringLiteral("F1"), QStringLiteral("R1"),
                              QStringLiteral("R4")}));
        QCOMPARE(texts(xml, QStringLiteral("ImporteTotal")),
                 (QStringList{QStringLiteral("121.00"), QStringLiteral("50.00"), QStringLiteral("242.00"),
                              QStringLiteral("-12.10"), QStringLiteral("181.50")}));
        QCOMPARE(texts(xml, QStringLiteral("BaseRectificada")), QStringList{QStringLiteral("200.00")});
        QCOMPARE(texts(xml, QStringLiteral("CuotaRectificada")), QStringList{QStringLiteral("42.00")});
        // Every record's fingerprint, then each one again as the next
        // record's previous one.
        QStringList huellas = texts(xml, QStringLiteral("Huella"));
        QStringList expected;
        for (int i = 0; i < fingerprints.size(); ++i) {
            if (i > 0)
                expected.append(fingerprints.at(i - 1));
            expected.append(fingerprints.at(i));
        }
        QCOMPARE(huellas, expected);
        QVERIFY(xml.contains("SOL DENTAL &amp; ASOCIADOS S.L."));

        // The dates select records by their invoice's date.
        QCOMPARE(RecordExport::select(db(), QDate(2026, 12, 2), QDate()).size(), 2);
        QCOMPARE(RecordExport::select(db(), QDate(), QDate(2026, 12, 1)).size(), 4);
    }

    // The agency takes at most a thousand records to a submission.
    void aThousandRecordsToADocument()
    {
        QList<RegistrationRecord> records;
        for (int i = 1; i <= 1001; ++i) {
            RegistrationRecord r;
            r.position = i;
            r.nif = QStringLiteral("B12345678");
            r.printedNumber = QStringLiteral("A%1").arg(i);
            r.date = kInvoiceDate;
            r.invoiceType = QStringLiteral("F1");
            records.append(r);
        }
        const QList<QByteArray> documents = RecordExport::documents(db(), records);
        QCOMPARE(documents.size(), 2);
        QCOMPARE(texts(documents.at(0), QStringLiteral("RegistroFactura")).size(), 1000);
        QCOMPARE(texts(documents.at(1), QStringLiteral("NumSerieFactura")), QStringList{QStringLiteral("A1001")});
    }
};

QTEST_GUILESS_MAIN(TestRecordExport)
#include "tst_recordexport.moc"
