// Orders taken in from JSON, on both engines: what the editor would fill
// is filled, and bad input is refused with a message that names it and
// leaves nothing stored.

#include "database.h"
#include "databaseerror.h"
#include "documentintake.h"
#include "documentkind.h"
#include "record.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "documenttestdata.h"
#include "testenvironment.h"

#include <QDate>
#include <QtTest>

#include <memory>

using namespace molvar;

// Each test starts from a fresh company built in init: parameters, two clinics, a prescriber, a
// patient, a colour, two articles and a material; the helpers read back through the module's
// database what DocumentIntake::add stored.
class TestDocumentIntake : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    // A QVariantMap iterates in key order, so the fields are set alphabetically; that order does
    // not matter because the row is posted once at the end.
    void add(const QString &table, const QVariantMap &values)
    {
        testdata::Values row;
        for (auto it = values.begin(); it != values.end(); ++it)
            row.append({it.key(), it.value()});
        testdata::insertRow(db(), table, row);
    }

    qint64 count(const QString &table)
    {
        return testdata::rowCount(db(), table);
    }

    // Gives an empty Record when no row has the key (series, number), so a missing document shows
    // up as failed field comparisons rather than a crash in the helper.
    Record stored(const QString &table, const QString &series, double number)
    {
        TableComponent t(db(), table);
        t.open();
        return t.findKey({series, number}) ? t.record() : Record();
    }

    double stockOf(const QString &code)
    {
        return testdata::stockOf(db(), code);
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        // Rates 21, 10 and 4 belong to VAT classes N, R and S; prefijo "LB" shows up later in the
        // work order's ctrabajo as "1/LB".
        add(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("Ivar"), 10.0},
                                           {QStringLiteral("Ivas"), 4.0}, {QStringLiteral("prefijo"), QStringLiteral("LB")}});
        // Clinic 3 has price list "2", so its patients' documents are priced from Pvp2; clinic 4
        // has no list and is only used to override the patient's clinic.
        add(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA SOL")},
                                          {QStringLiteral("Tarifa"), QStringLiteral("2")}});
        add(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 4.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA MAR")}});
        add(QStringLiteral("prescrip"), {{QStringLiteral("Codigo"), 8.0}, {QStringLiteral("Nombre"), QStringLiteral("DRA. PÉREZ")}});
        // Patient 12 belongs to clinic 3 and prescriber 8, which is how a document that gives only
        // "Paciente" gets its clinic and prescriber filled.
        add(QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 12.0}, {QStringLiteral("Nombre"), QStringLiteral("ANA RUIZ")},
                                         {QStringLiteral("Clinica"), 3.0}, {QStringLiteral("Dentista"), 8.0}});
        add(QStringLiteral("colores"), {{QStringLiteral("Codigo"), 2.0}, {QStringLiteral("Descripcion"), QStringLiteral("A2")}});
        // COR is stock-controlled with 10 units, so every stored line of COR lowers its stock; INC
        // has no Cstock value and only serves for pricing.
        add(QStringLiteral("articulos"), {{QStringLiteral("Codigo"), QStringLiteral("COR")},
                                          {QStringLiteral("Descripcion"), QStringLiteral("Corona")},
                                          {QStringLiteral("Iva"), QStringLiteral("N")},
                                          {QStringLiteral("Pvp1"), 100.0}, {QStringLiteral("Pvp2"), 90.0},
                                          {QStringLiteral("Stock"), 10.0}, {QStringLiteral("Cstock"), QStringLiteral("S")}});
        add(QStringLiteral("articulos"), {{QStringLiteral("Codigo"), QStringLiteral("INC")},
                                          {QStringLiteral("Descripcion"), QStringLiteral("Incrustación")},
                                          {QStringLiteral("Iva"), QStringLiteral("R")}, {QStringLiteral("Pvp1"), 50.0}});
        // Material 7 is what "Lotes": [7, 7] refers to; each entry adds one caracprote1 record.
        add(QStringLiteral("lotes"), {{QStringLiteral("Codigo"), 7.0}, {QStringLiteral("Descripcion"), QStringLiteral("ZIRCONIO")},
                                      {QStringLiteral("Lote"), QStringLiteral("Z-1")}});
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    // A note from a clinic's system: names, prices by the clinic's list,
    // rates by class, stock and batches filled as the editor would.
    void noteIsFilledAsTheEditorWould()
    {
        // The keys mix case ("color", "Ref": "cor") and the concept is lowercase; the assertions
        // expect the ref to match COR and the concept to be stored in uppercase.
        const QByteArray json = R"({
            "Fecha": "2026-12-10", "Paciente": "12", "color": 2, "Observ": "urgente",
            "lineas": [
                {"Ref": "cor", "Cantidad": 2, "Lotes": [7, 7]},
                {"Ref": "INC", "Cantidad": 1, "Dto": 10, "Concepto": "incrustación especial"}
            ]})";
        // The result text is the series and the number, separated by a space.
        const auto result = DocumentIntake::add(db(), DocumentKind::note(), json);
        QCOMPARE(result.text(), QStringLiteral("A 1"));
        const Record note = stored(QStringLiteral("cabalb"), QStringLiteral("A"), 1);
        QCOMPARE(note.asDate(QStringLiteral("Fecha")), QDate(2026, 12, 10));
        QCOMPARE(note.asString(QStringLiteral("Paciente")), QStringLiteral("12"));
        QCOMPARE(note.asString(QStringLiteral("Nompaciente")), QStringLiteral("ANA RUIZ"));
        QCOMPARE(note.asFloat(QStringLiteral("Cliente")), 3.0);
        QCOMPARE(note.asString(QStringLiteral("Nombre")), QStringLiteral("CLÍNICA SOL"));
        QCOMPARE(note.asString(QStringLiteral("Nombrepres")), QStringLiteral("DRA. PÉREZ"));
        QCOMPARE(note.asString(QStringLiteral("ncolor")), QStringLiteral("A2"));
        QCOMPARE(note.asString(QStringLiteral("Marca")), QStringLiteral("N"));
        // Price list 2: 2 × 90 at 21 %; 50 less 10 % at 10 %.
        QCOMPARE(note.asFloat(QStringLiteral("Base1")), 180.0);
        QCOMPARE(note.asFloat(QStringLiteral("Base2")), 45.0);
        QCOMPARE(stockOf(QStringLiteral("COR")), 8.0);
        QCOMPARE(count(QStringLiteral("caracprote1")), 2);
        QCOMPARE(db().scalar(QStringLiteral("SELECT \"Concepto\" FROM linalb WHERE numlin = 2")).toString(),
                 QStringLiteral("INCRUSTACIÓN ESPECIAL"));

        // The clinic given wins over the patient's; a typed number is kept.
        const auto second = DocumentIntake::add(db(), DocumentKind::note(),
                                                R"({"Albaran": 40, "Paciente": 12, "Cliente": 4, "lineas": []})");
        // A typed Albaran is kept as given; the following "{}" then gets 41, the number after the
        // highest stored.
        QCOMPARE(second.text(), QStringLiteral("A 40"));
        QCOMPARE(stored(QStringLiteral("cabalb"), QStringLiteral("A"), 40).asString(QStringLiteral("Nombre")),
                 QStringLiteral("CLÍNICA MAR"));
        // An empty object is accepted: no field is required and a note with no lines is stored.
        QCOMPARE(DocumentIntake::add(db(), DocumentKind::note(), "{}").text(), QStringLiteral("A 41"));
    }

    void workOrderIsFilledToo()
    {
        // The work order goes through the same intake; its clinic, prescriber and price list come
        // from patient 12 just as in a note.
        const auto result = DocumentIntake::add(db(), DocumentKind::workOrder(), R"({
            "Paciente": 12, "Fentrega": "2026-12-13", "Color": 2,
            "lineas": [{"Ref": "COR", "Cantidad": 1}]})");
        QCOMPARE(result.text(), QStringLiteral("A 1"));
        const Record order = stored(QStringLiteral("cabpar"), QStringLiteral("A"), 1);
        // ctrabajo is expected to be the order number, then "/", then the prefijo parameter.
        QCOMPARE(order.asString(QStringLiteral("ctrabajo")), QStringLiteral("1/LB"));
        QCOMPARE(order.asString(QStringLiteral("Ndentis")), QStringLiteral("DRA. PÉREZ"));
        QCOMPARE(order.asString(QStringLiteral("Ncolor")), QStringLiteral("A2"));
        // domingo is the Spanish weekday of 2026-12-13, the date given as Fentrega.
        QCOMPARE(order.asString(QStringLiteral("dia")), QStringLiteral("domingo"));
        // One COR at price list 2 (90) at 21 % gives Base1 90, and COR's stock drops from 10 to 9.
        QCOMPARE(order.asFloat(QStringLiteral("Base1")), 90.0);
        QCOMPARE(stockOf(QStringLiteral("COR")), 9.0);
    }

    // Every row whose refusal comes from a header field also carries one valid line, so only the
    // named field causes the error.
    void badInputIsRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QByteArray line = R"("lineas": [{"Ref": "COR", "Cantidad": 1}])";
        // The message is matched with contains, so a short fragment such as "Factura" or "ha de
        // estar abierto" is enough.
        QTest::newRow("malformed") << QByteArray(R"({"Fecha": )") << QStringLiteral("JSON no válido");
        QTest::newRow("not an object") << QByteArray("[1]") << QStringLiteral("JSON no válido");
        QTest::newRow("unknown header field") << QByteArray(R"({"Colour": 2, )" + line + "}")
                                              << QStringLiteral("Campo desconocido en la cabecera: Colour");
        QTest::newRow("unknown clinic") << QByteArray(R"({"Cliente": 99, )" + line + "}")
                                        << QStringLiteral("Dentista no existe: 99");
        QTest::newRow("unknown patient") << QByteArray(R"({"Paciente": "77", )" + line + "}")
                                         << QStringLiteral("Paciente no existe: 77");
        QTest::newRow("unknown colour") << QByteArray(R"({"color": 5, )" + line + "}")
                                        << QStringLiteral("Color no existe: 5");
        QTest::newRow("unknown article") << QByteArray(R"({"lineas": [{"Ref": "COR", "Cantidad": 1}, {"Ref": "XX", "Cantidad": 1}]})")
                                         << QStringLiteral("Referencia no existe: XX (línea 2)");
        QTest::newRow("unknown line field") << QByteArray(R"({"lineas": [{"Ref": "COR", "Cantidad": 1, "Iva": 4}]})")
                                            << QStringLiteral("Campo desconocido en la línea 1: Iva");
        QTest::newRow("missing quantity") << QByteArray(R"({"lineas": [{"Ref": "COR"}]})")
                                          << QStringLiteral("Falta «Cantidad» (línea 1)");
        QTest::newRow("unknown material") << QByteArray(R"({"lineas": [{"Ref": "COR", "Cantidad": 1, "Lotes": [9]}]})")
                                          << QStringLiteral("Material no existe: 9");
        QTest::newRow("bad date") << QByteArray(R"({"Fecha": "31/12/2026", )" + line + "}")
                                  << QStringLiteral("Valor no válido para Fecha");
        QTest::newRow("text for a number") << QByteArray(R"({"lineas": [{"Ref": "COR", "Cantidad": "dos"}]})")
                                           << QStringLiteral("Valor no válido para Cantidad (línea 1)");
        QTest::newRow("closed") << QByteArray(R"({"Marca": "S", )" + line + "}") << QStringLiteral("ha de estar abierto");
        QTest::newRow("invoiced") << QByteArray(R"({"Factura": 3, )" + line + "}") << QStringLiteral("Factura");
        // Number 1 is already taken by the note that badInputIsRefusedWhole stores before each
        // attempt.
        QTest::newRow("number used") << QByteArray(R"({"Albaran": 1, )" + line + "}")
                                     << QStringLiteral("El número A 1 ya está usado");
        QTest::newRow("number not whole") << QByteArray(R"({"Albaran": 2.5, )" + line + "}")
                                          << QStringLiteral("Número no válido");
    }
    void badInputIsRefusedWhole()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        // A valid note is stored first so that A 1 exists for the "number used" row and COR's
        // stock is 9; the counts taken afterwards are the baseline that a refused intake must
        // leave unchanged.
        DocumentIntake::add(db(), DocumentKind::note(), R"({"lineas": [{"Ref": "COR", "Cantidad": 1}]})");
        const qint64 notes = count(QStringLiteral("cabalb"));
        const qint64 lines = count(QStringLiteral("linalb"));
        try {
            DocumentIntake::add(db(), DocumentKind::note(), json);
            QFAIL("accepted");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(count(QStringLiteral("cabalb")), notes);
        QCOMPARE(count(QStringLiteral("linalb")), lines);
        // The first note had no "Lotes", so any caracprote1 row here would come from the refused
        // document, for example the "unknown material" row.
        QCOMPARE(count(QStringLiteral("caracprote1")), 0);
        // Stock still 9 shows the refused document moved no stock even when it named COR in a
        // line.
        QCOMPARE(stockOf(QStringLiteral("COR")), 9.0);
    }
};

// QTEST_GUILESS_MAIN provides main() without a GUI application, so the suite runs headless.
QTEST_GUILESS_MAIN(TestDocumentIntake)
#include "tst_documentintake.moc"
