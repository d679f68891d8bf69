// CSV import: a file with any bad row (over-long texts, NUL characters and
// broken UTF-8 included) imports nothing and says where the problem is; a
// good file arrives with its quoting, accents and empty cells handled;
// tables are only reached in their own database.

#include "csvimporter.h"
#include "database.h"
#include "databaseerror.h"
#include "record.h"
#include "tablecomponent.h"
#include "tablefixture.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QBuffer>
#include <QDate>
#include <QTime>
#include <QtTest>

using namespace molvar;

namespace {

// Hands the bytes to CsvImporter through an in-memory read-only buffer and returns import's
// result, which the tests compare with the number of rows stored.
qint64 importBytes(Database &db, const QString &table, const QByteArray &csv)
{
    QBuffer buffer;
    buffer.setData(csv);
    buffer.open(QIODevice::ReadOnly);
    return CsvImporter(db).import(table, buffer);
}

// Returns the DatabaseError message of a refused import, or an empty string if the import went
// through, so an unexpected success shows as a readable mismatch. Any other exception type
// propagates.
QString refusalOf(Database &db, const QString &table, const QByteArray &csv)
{
    try {
        importBytes(db, table, csv);
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Before each test function, init() builds a fresh environment: company 0001 exists and cabalb
// already holds one note with key Z/99.
class TestCsvImporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void refusesBadInputAndImportsNothing_data();
    void refusesBadInputAndImportsNothing();
    void importsQuotedUtf8AndEmptyCells();
    void numbersEmptyAutomaticFieldsAfterTheHighest();
    void refusesTablesOfAnotherDatabase_data();
    void refusesTablesOfAnotherDatabase();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_company;
    std::unique_ptr<Database> m_global;
};

void TestCsvImporter::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    m_company = m_env->openCompany();
    // The global tables get their own connection, separate from the company one.
    m_global = m_env->workspace().openGlobal();
    // A note that was there before: a refused import must leave it alone.
    insertRow(*m_company, QStringLiteral("cabalb"),
              {{QStringLiteral("Serie"), QStringLiteral("Z")}, {QStringLiteral("Albaran"), 99.0}});
}

void TestCsvImporter::cleanup()
{
    // Connections are released before the environment, whose destructor drops the PostgreSQL test
    // database.
    m_company.reset();
    m_global.reset();
    m_env.reset();
}

void TestCsvImporter::refusesBadInputAndImportsNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");

    const QByteArray notes = "Serie,Albaran,Fecha,Cliente,Nombre\n";
    const QString cabalb = QStringLiteral("cabalb");

    QTest::newRow("decimal comma in the last row")
        << cabalb
        << notes + "A,1,2024-01-10,7,Uno\nA,2,2024-01-11,7,Dos\nA,3,2024-01-12,\"12,5\",Tres\n"
        << QStringLiteral("Fila 3 (línea 4 del archivo), campo Cliente: número no válido «12,5» "
                          "(se espera un número con punto decimal)");
    // 2024 is a leap year, yet February never has a 30th, so the date is checked against the
    // calendar and not only its pattern.
    QTest::newRow("impossible date")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\nA,2,2024-02-30,7,Dos\n"
        << QStringLiteral("Fila 2 (línea 3 del archivo), campo Fecha: fecha no válida «2024-02-30» "
                          "(se espera AAAA-MM-DD)");
    QTest::newRow("day-first date")
        << cabalb << notes + "A,1,15/01/2024,7,Uno\n"
        << QStringLiteral("Fila 1 (línea 2 del archivo), campo Fecha: fecha no válida «15/01/2024» "
                          "(se espera AAAA-MM-DD)");
    // Header errors carry only a line number, since no data row has been read yet.
    QTest::newRow("unknown field")
        << cabalb << QByteArray("Serie,Albaran,Color raro\nA,1,rojo\n")
        << QStringLiteral("Línea 1 del archivo: campo desconocido «Color raro» en la tabla cabalb");
    // albaran and ALBARAN collide because names match regardless of case; the message spells the
    // field Albaran.
    QTest::newRow("field named twice")
        << cabalb << QByteArray("Serie,albaran,ALBARAN\nA,1,2\n")
        << QStringLiteral("Línea 1 del archivo: el campo Albaran aparece dos veces");
    // Valid rows come before and after the duplicate, yet the test checks that the table count
    // does not change, so nothing from the file is kept.
    QTest::newRow("duplicate key in the middle")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\nA,2,2024-01-10,7,Dos\nA,1,2024-01-10,7,Otra\nA,3,2024-01-10,7,Tres\n"
        << QStringLiteral("Fila 3 (línea 4 del archivo): clave duplicada (Serie, Albaran)");
    // Z/99 is the note stored by init(), so keys are checked against the table's stored rows as
    // well as within the file.
    QTest::newRow("duplicate of a stored row")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\nZ,99,2024-01-10,7,Repetida\n"
        << QStringLiteral("Fila 2 (línea 3 del archivo): clave duplicada (Serie, Albaran)");
    // The cell holds a single space and is still refused as an empty key.
    QTest::newRow("empty text key")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\n ,2,2024-01-10,7,Dos\n"
        << QStringLiteral("Fila 2 (línea 3 del archivo), campo Serie: Codigo no válido: la clave no puede quedar vacía");
    // Albaran is absent from the header entirely, and is refused the same way as an empty key
    // cell.
    QTest::newRow("key field left out")
        << cabalb << QByteArray("Serie,Fecha\nA,2024-01-10\n")
        << QStringLiteral("Fila 1 (línea 2 del archivo), campo Albaran: Codigo no válido: la clave no puede quedar vacía");
    QTest::newRow("row after a quoted line break")
        << cabalb << notes + "A,1,2024-01-10,7,\"dos\nlíneas\"\nA,2,2024-01-10,siete,Dos\n"
        << QStringLiteral("Fila 2 (línea 4 del archivo), campo Cliente: número no válido «siete» "
                          "(se espera un número con punto decimal)");
    QTest::newRow("blank line not counted as a row")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\n\nA,2,2024-01-10,7,Dos,sobra\n"
        << QStringLiteral("Fila 2 (línea 4 del archivo): tiene 6 campos y la cabecera 5");
    QTest::newRow("missing cell")
        << cabalb << notes + "A,1,2024-01-10,7\n"
        << QStringLiteral("Fila 1 (línea 2 del archivo): tiene 4 campos y la cabecera 5");
    // Row 1's 09:30:00 passes; only row 2 is reported.
    QTest::newRow("bad time")
        << cabalb << QByteArray("Serie,Albaran,Horae\nA,1,09:30:00\nA,2,25:61:00\n")
        << QStringLiteral("Fila 2 (línea 3 del archivo), campo Horae: hora no válida «25:61:00» (se espera HH:MM:SS)");
    QTest::newRow("quote never closed")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\nA,2,2024-01-10,7,\"sin cerrar\n"
        << QStringLiteral("Línea 3 del archivo: falta la comilla que cierra un campo");
    // The byte before a is not followed by the continuation bytes UTF-8 requires.
    QTest::newRow("not UTF-8")
        << cabalb << notes + "A,1,2024-01-10,7,Pe\xF1" "a\n"
        << QStringLiteral("Línea 2 del archivo: el archivo no está codificado en UTF-8");
    // A lead byte cut off by the end of input is reported, not silently dropped.
    QTest::newRow("UTF-8 character cut by the end of the file")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\nA,2,2024-01-10,7,Pe\xC3"
        << QStringLiteral("Línea 3 del archivo: el archivo no está codificado en UTF-8");
    QTest::newRow("three-byte character cut by the end of the file")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\n\xE2\x82"
        << QStringLiteral("Línea 3 del archivo: el archivo no está codificado en UTF-8");
    QTest::newRow("lone continuation byte")
        << cabalb << notes + "A,1,2024-01-10,7,P\x82" "a\n"
        << QStringLiteral("Línea 2 del archivo: el archivo no está codificado en UTF-8");
    // The NUL is inside quotes, so it is part of the cell text, and the refusal names the field
    // that holds it.
    QTest::newRow("NUL inside a text")
        << cabalb << notes + "A,1,2024-01-10,7,Uno\nA,2,2024-01-10,7,\"Do" + QByteArray(1, '\0') + "s\"\n"
        << QStringLiteral("Fila 2 (línea 3 del archivo), campo Nombre: contiene un carácter nulo (NUL)");
    QTest::newRow("NUL inside a number")
        << cabalb << notes + "A,1" + QByteArray(1, '\0') + ",2024-01-10,7,Uno\n"
        << QStringLiteral("Fila 1 (línea 2 del archivo), campo Albaran: contiene un carácter nulo (NUL)");
    // Length is counted in characters, not UTF-8 bytes: the accented name is 48 characters against
    // a limit of 40.
    QTest::newRow("text longer than its field")
        << QStringLiteral("dentistas")
        << QByteArray("Codigo,Nombre\n1,Corto\n2,Clínica Dental Peña y Asociados del Mediterráneo\n")
        << QStringLiteral("Fila 2 (línea 3 del archivo), campo Nombre: texto de 48 caracteres, más largo que el campo (40)");
    // The value is kept as text with its leading zero; its 6 characters exceed Cp's 5.
    QTest::newRow("postal code one digit too long")
        << QStringLiteral("dentistas") << QByteArray("Codigo,Cp\n1,080011\n")
        << QStringLiteral("Fila 1 (línea 2 del archivo), campo Cp: texto de 6 caracteres, más largo que el campo (5)");
    // S is accepted on row 1; quizá is not one of the listed spellings.
    QTest::newRow("bad boolean")
        << QStringLiteral("dentistas") << QByteArray("Codigo,Activo\n1,S\n2,quizá\n")
        << QStringLiteral("Fila 2 (línea 3 del archivo), campo Activo: valor lógico no válido «quizá» "
                          "(se espera true, false, 1, 0, S o N)");
    // An empty file has no header line, so its message has no line number.
    QTest::newRow("no header")
        << cabalb << QByteArray()
        << QStringLiteral("El archivo está vacío: falta la línea con los nombres de los campos");
}

void TestCsvImporter::refusesBadInputAndImportsNothing()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);

    // The count is taken on the row's own table, which may be dentistas rather than cabalb.
    const qint64 before = rowCount(*m_company, table);
    QCOMPARE(refusalOf(*m_company, table, csv), message);
    QCOMPARE(rowCount(*m_company, table), before);
    // Whatever table was targeted, cabalb still holds just the note from init().
    QCOMPARE(rowCount(*m_company, QStringLiteral("cabalb")), 1);
    // The database is usable afterwards: the transaction is over.
    QCOMPARE(importBytes(*m_company, QStringLiteral("cabalb"), "Serie,Albaran\nB,1\n"), 1);
}

void TestCsvImporter::importsQuotedUtf8AndEmptyCells()
{
    // Exactly as wide as the field: kept whole.
    const QString fullName = QStringLiteral("Clínica Dental Peña y Asociados, Málaga.");
    // Checks the precondition that the name is exactly the field width, which makes keeping it
    // whole meaningful.
    QCOMPARE(fullName.size(), 40);
    // Covers a byte-order mark, header names in several cases, CRLF endings, doubled quotes, a
    // quoted line break, and a blank CRLF line between the records.
    const QByteArray csv = "\xEF\xBB\xBF" "codigo,NOMBRE,Observaciones,cp,Activo,Fecha_ultima_compra,Descuento,Iva\r\n"
                           "2,\"" + fullName.toUtf8() + "\",\"Dice \"\"hola\"\", y\nen dos líneas\",08001,S,2024-02-29,12.5,R\r\n"
                           "\r\n"
                           "1,\"Ñandú, S.L.\",,,0,,,\r\n";
    // Two rows, so the blank line is not imported as a row.
    QCOMPARE(importBytes(*m_company, QStringLiteral("dentistas"), csv), 2);

    TableComponent view(*m_company, QStringLiteral("dentistas"));
    // rows.at(0) holds Codigo 1, the file's second record, so the rows come back in key order
    // rather than file order.
    const QList<Record> rows = view.fetchAfter(nullptr, 10);
    QCOMPARE(rows.size(), 2);

    const Record &plain = rows.at(0);
    // The numeric key comes back as a double.
    QCOMPARE(plain.value(QStringLiteral("Codigo")), QVariant(1.0));
    QCOMPARE(plain.asString(QStringLiteral("Nombre")), QStringLiteral("Ñandú, S.L."));
    // Empty unquoted cells are stored as null, not as an empty string or zero.
    QVERIFY(plain.isNull(QStringLiteral("Observaciones")));
    QVERIFY(plain.isNull(QStringLiteral("Cp")));
    // 0 reads as false here, while S in the other row reads as true.
    QCOMPARE(plain.value(QStringLiteral("Activo")), QVariant(false));
    QVERIFY(plain.isNull(QStringLiteral("Fecha_ultima_compra")));
    QVERIFY(plain.isNull(QStringLiteral("Descuento")));
    QVERIFY(plain.isNull(QStringLiteral("Iva")));
    QVERIFY(plain.isNull(QStringLiteral("Tel1"))); // not in the file

    const Record &full = rows.at(1);
    QCOMPARE(full.value(QStringLiteral("Codigo")), QVariant(2.0));
    QCOMPARE(full.asString(QStringLiteral("Nombre")), fullName);
    QCOMPARE(full.asString(QStringLiteral("Observaciones")), QStringLiteral("Dice \"hola\", y\nen dos líneas"));
    // Cp is text, so the leading zero survives.
    QCOMPARE(full.asString(QStringLiteral("Cp")), QStringLiteral("08001"));
    QCOMPARE(full.value(QStringLiteral("Activo")), QVariant(true));
    QCOMPARE(full.asDate(QStringLiteral("Fecha_ultima_compra")), QDate(2024, 2, 29));
    QCOMPARE(full.value(QStringLiteral("Descuento")), QVariant(12.5));
    QCOMPARE(full.asString(QStringLiteral("Iva")), QStringLiteral("R"));
}

void TestCsvImporter::numbersEmptyAutomaticFieldsAfterTheHighest()
{
    // Numero 5 is stored directly, so the importer must number above an existing row.
    insertRow(*m_global, QStringLiteral("poblaciones"),
              {{QStringLiteral("Numero"), 5}, {QStringLiteral("Municipio"), QStringLiteral("Existente")}});
    const QByteArray csv = "Municipio,Provincia,Numero\n"
                           "Alcalá de Henares,Madrid,\n"
                           "Écija,Sevilla,9\n"
                           "Olot,Girona,\n";
    // The table is named in file style, Poblaciones.DB, and is resolved to poblaciones.
    QCOMPARE(importBytes(*m_global, QStringLiteral("Poblaciones.DB"), csv), 3);

    QSqlQuery q = m_global->exec(QStringLiteral("SELECT \"Numero\", \"Municipio\" FROM poblaciones ORDER BY \"Numero\""));
    QStringList rows;
    while (q.next())
        rows.append(q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString());
    // Empty Numero cells get the highest number so far plus one, in file order. 5 already exists,
    // so Alcalá gets 6, Écija keeps its explicit 9, and Olot gets 10.
    QCOMPARE(rows, (QStringList{QStringLiteral("5 Existente"), QStringLiteral("6 Alcalá de Henares"),
                                QStringLiteral("9 Écija"), QStringLiteral("10 Olot")}));
}

void TestCsvImporter::refusesTablesOfAnotherDatabase_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");

    QTest::newRow("global table into a company")
        << false << QStringLiteral("empresas")
        << QStringLiteral("La tabla empresas es global: indique «global» en lugar de una empresa");
    // CABALB.DB appears as cabalb in the message, the same name resolution the import uses.
    QTest::newRow("company table into the global tables")
        << true << QStringLiteral("CABALB.DB")
        << QStringLiteral("La tabla cabalb es de empresa: indique el código de la empresa");
    // A work table is refused even on a company database.
    QTest::newRow("work table")
        << false << QStringLiteral("tmpenvio") << QStringLiteral("La tabla tmpenvio es una tabla de trabajo del usuario");
    QTest::newRow("unknown table") << false << QStringLiteral("nada") << QStringLiteral("Tabla desconocida: nada");
}

void TestCsvImporter::refusesTablesOfAnotherDatabase()
{
    QFETCH(bool, global);
    QFETCH(QString, table);
    QFETCH(QString, message);

    Database &db = global ? *m_global : *m_company;
    // The same small file is used in every case, so each refusal depends only on the table and the
    // database.
    QCOMPARE(refusalOf(db, table, "CODIGO\n1\n"), message);
}

QTEST_GUILESS_MAIN(TestCsvImporter)
#include "tst_csvimporter.moc"
