// The titles users read for the fields of the schema: known titles with
// their accents, titles that depend on the table, the fallback that splits
// a name into words, declared titles that win, and every field of the
// master tables' lists covered.

#include "fieldtitles.h"
#include "schemacatalog.h"
#include "tabledef.h"

#include <QtTest>

using namespace molvar;

// Checks `FieldTitles` against fixed expectations and checks that the catalog's master tables have
// titles for their fields.
class TestFieldTitles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleOfAField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        // Every value goes through `fromUtf8` so that accented titles compare correctly; an empty
        // table string means no table is given.
        const auto row = [](const char *name, const char *field, const char *table, const char *title) {
            QTest::newRow(name) << QString::fromUtf8(field) << QString::fromUtf8(table) << QString::fromUtf8(title);
        };
        row("accents", "Razonsoc", "", "Razón social");
        row("case ignored", "DIRECCION", "dentistas", "Dirección");
        row("lower case", "poblacion", "", "Población");
        row("an amount", "Pesetas_compradas", "clientes", "Total comprado");
        row("a lookup", "ndentis", "clientes", "Prescriptor");
        // The same field gets different titles by table: `Dentista` is a prescriber's code in
        // `clientes` and a clinic in `cabfra`, and `Swift` differs between patients and suppliers.
        row("a patient's prescriber", "Dentista", "clientes", "Cód. prescriptor");
        row("an invoice's clinic", "Dentista", "cabfra", "Clínica");
        row("a patient's history", "Swift", "clientes", "Nº historia clínica");
        row("a supplier's swift", "Swift", "proveedores", "SWIFT");
        // Unknown names fall back to word splitting. Underscores become spaces, "CodPostal" splits
        // before the capital with later words in lower case, "Tel5" splits before the digit, and
        // "OTROS" becomes "Otros".
        row("fallback: underscores", "Fecha_entrega_prevista", "", "Fecha entrega prevista");
        row("fallback: capitals", "CodPostal", "", "Cod postal");
        row("fallback: digits", "Tel5", "", "Tel 5");
        row("fallback: all capitals", "OTROS", "", "Otros");
    }
    void titleOfAField()
    {
        QFETCH(QString, field);
        QFETCH(QString, table);
        QFETCH(QString, title);
        QCOMPARE(FieldTitles::title(field, table), title);
    }

    // A declared title wins only when it is not blank and is not spelt exactly like the field's
    // name; "RAZONSOC" differs in case and so counts as a title of its own.
    void declaredTitlesWin_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a title of its own") << QStringLiteral("Dentista") << QStringLiteral("Dentista");
        QTest::newRow("none") << QString() << QStringLiteral("Razón social");
        QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral("Razón social");
        QTest::newRow("the field's name") << QStringLiteral("Razonsoc") << QStringLiteral("Razón social");
        QTest::newRow("the name spelt otherwise") << QStringLiteral("RAZONSOC") << QStringLiteral("RAZONSOC");
    }
    void declaredTitlesWin()
    {
        QFETCH(QString, declared);
        QFETCH(QString, shown);
        QCOMPARE(FieldTitles::columnTitle(QStringLiteral("Razonsoc"), declared, QStringLiteral("dentistas")), shown);
    }

    // Every field of the master tables' lists has a title of its own
    // (pictures, which no grid shows, aside).
    void masterTablesAreCovered_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *table : {"clientes", "dentistas", "prescrip", "ldentis", "proveedores", "articulos",
                                  "articulop", "tipoarti", "lotes", "lotesa", "tipolotes", "protocolos",
                                  "protocolosl", "fpago", "bancos", "seriesfras", "colores", "tecnicos", "tipotra",
                                  "tpruebas", "conceptosgi", "cuentas", "contactos", "tipoconta", "plantillas",
                                  "pemail", "provincias", "poblaciones"})
            QTest::newRow(table) << QString::fromUtf8(table);
    }
    void masterTablesAreCovered()
    {
        QFETCH(QString, table);
        // A table missing from the catalog fails here, before any field is examined.
        const TableDef *def = SchemaCatalog::instance().table(table);
        QVERIFY(def);
        QStringList untitled;
        for (const FieldDef &f : def->fields) {
            // Picture and Bytes fields are exempt; every other field must have a title in
            // `isKnown` for this table.
            if (f.type != FieldType::Picture && f.type != FieldType::Bytes && !FieldTitles::isKnown(f.name, table))
                untitled.append(f.name);
        }
        // Comparing against an empty list makes a failure print the names of the untitled fields.
        QCOMPARE(untitled, QStringList());
    }
};

QTEST_MAIN(TestFieldTitles)
#include "tst_fieldtitles.moc"
