// Rectifying invoices and the agency's XML of the registration records, on
// both engines: a rectification by differences and one by substitution
// with their amounts, links and pending collections; the documents
// validated against the agency's schemas compiled into the program and read
// back, a document the schemas refuse told by its first error; a thousand
// records to a document.

#include "agencyschema.h"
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
#include "verifactufixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using namespace molvar;

namespace {

const QString A = VerifactuFixture::A;
const QString B = VerifactuFixture::B;
const QDate kInvoiceDate = VerifactuFixture::kInvoiceDate;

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
    std::unique_ptr<VerifactuFixture> m_fx;

    Database &db() { return m_fx->db(); }
    double invoice(const QString &series, double noteNumber, double clinic, double base)
    {
        return m_fx->invoiceOfNewNote(series, noteNumber, clinic, base);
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
        // A recipient's name with a character XML escapes.
        VerifactuFixture::Company company;
        company.clinicName = QStringLiteral("SOL DENTAL & ASOCIADOS S.L.");
        m_fx = std::make_unique<VerifactuFixture>(company);
    }
    void cleanup() { m_fx.reset(); }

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

        const QString error = AgencySchema::firstError(xml);
        QVERIFY2(error.isEmpty(), qPrintable(error + QLatin1Char('\n') + QString::fromUtf8(xml)));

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

    // A document the agency's schemas refuse is told by libxml2's first
    // error, naming the element at fault; the schemas are those compiled
    // in, read without the network.
    void schemaRefusesABrokenDocument_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown invoice type") << QByteArray("TipoFactura>F1<") << QByteArray("TipoFactura>F9<")
                                              << QStringLiteral("TipoFactura");
        QTest::newRow("amount with three decimals") << QByteArray("ImporteTotal>121.00<")
                                                    << QByteArray("ImporteTotal>121.001<") << QStringLiteral("ImporteTotal");
        QTest::newRow("issuer's NIF too long") << QByteArray("NIF>B12345678<") << QByteArray("NIF>B123456789012<")
                                               << QStringLiteral("NIF");
        QTest::newRow("element out of place") << QByteArray("<sum1:IDVersion>") << QByteArray("<sum1:Huella/><sum1:IDVersion>")
                                              << QStringLiteral("Huella");
        QTest::newRow("not XML") << QByteArray("</sum:RegFactuSistemaFacturacion>") << QByteArray() << QString();
    }
    void schemaRefusesABrokenDocument()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, named);
        m_fx->invoiceOfNewNote(A, 1, 3, 100);
        QByteArray xml = RecordExport::documents(db(), RecordExport::select(db(), QDate(), QDate())).first();
        QVERIFY(AgencySchema::firstError(xml).isEmpty());
        const qsizetype at = xml.indexOf(from);
        QVERIFY2(at >= 0, xml.constData());
        xml.replace(at, from.size(), to);
        const QString error = AgencySchema::firstError(xml);
        QVERIFY2(error.startsWith(QStringLiteral("línea ")), qPrintable(error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    // $MOLVAR_VERIFACTU_XSD overrides the compiled schemas file by file, and
    // an import of any address but the schemas' own names is refused, never
    // fetched.
    void schemaFolderOverridesAndNothingIsFetched()
    {
        m_fx->invoiceOfNewNote(A, 1, 3, 100);
        const QByteArray xml = RecordExport::documents(db(), RecordExport::select(db(), QDate(), QDate())).first();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QByteArray root = AgencySchema::file(QStringLiteral("SuministroLR.xsd"));
        QVERIFY(root.contains("schemaLocation=\"SuministroInformacion.xsd\""));
        root.replace("schemaLocation=\"SuministroInformacion.xsd\"", "schemaLocation=\"http://example.invalid/Otro.xsd\"");
        QFile file(QDir(folder.path()).filePath(QStringLiteral("SuministroLR.xsd")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(root) == root.size());
        file.close();
        qputenv("MOLVAR_VERIFACTU_XSD", folder.path().toLocal8Bit());
        const QString error = AgencySchema::firstError(xml);
        qunsetenv("MOLVAR_VERIFACTU_XSD");
        QVERIFY2(error.contains(QStringLiteral("http://example.invalid/Otro.xsd")), qPrintable(error));
        QVERIFY(AgencySchema::firstError(xml).isEmpty());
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
