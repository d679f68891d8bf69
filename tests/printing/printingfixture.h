/*
 * Fills a company database with fixed rows for the printing tests through insertRow, using s() to
 * turn UTF-8 literals into QStrings for table names, column names and values. One clinic (code 7),
 * one patient (code 3) and one prescriber (code 5) are referenced by every document. The
 * parameters row supplies the laboratory's name, e-mail and licence, and the declaration counter
 * NFRA. The note, invoice and order rows carry amounts small enough that each printed base, IVA
 * and total can be worked out by hand, such as the 190 base of note A-57.
 */
#pragma once

// A small lab for the printing tests: the company, a clinic, a patient, a
// prescriber; notes A-57 (two lines, eighteen feature and batch records),
// A-58 and B-57, invoiced together in invoice A-120 of notes;
// direct invoice A-121 with three records; work order A-12.

#include "../tools/tablefixture.h"

#include <QDate>
#include <QVariantMap>

namespace molvar::printingfixture {

// Converts a UTF-8 literal, so accented text and plain ASCII names go through the same path.
inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

inline void fill(Database &db)
{
    // Shortens every insert to a table name and a column map.
    const auto row = [&db](const char *table, const QVariantMap &values) { insertRow(db, s(table), values); };
    // NFRA 41 is where declaration numbering starts: the first number assigned in the printing
    // tests is 41, and the counter is then left one higher.
    row("parametros", {{s("NOMBRE"), s("Laboratorio Prueba")}, {s("Email"), s("lab@prueba.es")}, {s("NFRA"), 41.0},
                       {s("IVA"), 21}, {s("Ivan"), 21.0}, {s("CIF"), s("B12345678")}, {s("Licencia"), s("PS-1234")},
                       {s("infgen"), s("Texto de informacion general")}});
    row("dentistas", {{s("Codigo"), 7.0}, {s("Nombre"), s("CLINICA SONRISA")}, {s("Email"), s("clinica@sonrisa.es")},
                      {s("Direccion"), s("CALLE MAYOR 1")}});
    // Patient code 3 is stored as a number here but referenced as the string "3" by the notes, the
    // invoices and the order.
    row("clientes", {{s("Codigo"), 3.0}, {s("Nombre"), s("PEREZ GIL, ANA")}, {s("Email"), s("ana@correo.es")}});
    row("prescrip", {{s("Codigo"), 5.0}, {s("Nombre"), s("DRA. LOPEZ")}, {s("Colegiado"), 2816.0}});

    // Fixed date, so the documents print the same on any day the tests run.
    const QDate date(2026, 3, 2);
    // A note header with its whole taxed base in Base1 at the 21% rate of Iva1. A positive invoice
    // number marks it F with invoice series A; zero marks it S with no invoice series. o11 and o21
    // set to S print as pieces 11 and 21 on the declaration.
    const auto note = [&](const char *series, double number, double base, double invoice) {
        row("cabalb", {{s("Serie"), s(series)}, {s("Albaran"), number}, {s("Fecha"), date}, {s("Cliente"), 7.0},
                       {s("Nombre"), s("CLINICA SONRISA")}, {s("Paciente"), s("3")}, {s("Nompaciente"), s("PEREZ GIL, ANA")},
                       {s("Prescriptor"), 5.0}, {s("Nombrepres"), s("DRA. LOPEZ")}, {s("Base0"), 0.0}, {s("Base1"), base},
                       {s("Base2"), 0.0}, {s("Base3"), 0.0}, {s("Iva1"), 21.0}, {s("Iva2"), 10.0}, {s("Iva3"), 4.0},
                       {s("Re1"), 0.0}, {s("Re2"), 0.0}, {s("Re3"), 0.0}, {s("Marca"), invoice > 0 ? s("F") : s("S")},
                       {s("Serief"), invoice > 0 ? s("A") : QString()}, {s("Factura"), invoice}, {s("Tipoprot"), s("CORONA")},
                       {s("Fechafab"), date}, {s("Compensacion"), s("S")}, {s("Sustitucion"), s("N")}, {s("o11"), s("S")},
                       {s("o21"), s("S")}, {s("Declara"), 0.0}});
    };
    const auto noteLine = [&](const char *series, double number, double line, const char *ref, const char *text,
                              double quantity, double price, double discount) {
        row("linalb", {{s("Serie"), s(series)}, {s("Albaran"), number}, {s("numlin"), line}, {s("Ref"), s(ref)},
                       {s("Concepto"), s(text)}, {s("Cantidad"), quantity}, {s("Precio"), price}, {s("Dto"), discount},
                       {s("Pcoste"), 0.0}, {s("Iva"), 21.0}});
    };
    note("A", 57, 190, 120);
    noteLine("A", 57, 1, "PR1", "CORONA METAL-CERAMICA", 2, 50, 10);
    noteLine("A", 57, 2, "PR2", "PERNO COLADO", 1, 100, 0);
    // 80.25 at 21% gives 97.10 with IVA; this note and A-57 both point at invoice 120.
    note("A", 58, 80.25, 120);
    noteLine("A", 58, 1, "PR3", "FERULA DE DESCARGA", 1, 80.25, 0);
    // Same number as A-57 but in series B and not invoiced, so prints of A-57 must never show it.
    note("B", 57, 33, 0);
    noteLine("B", 57, 1, "PR9", "COMPOSTURA SERIE B", 1, 33, 0);
    for (int i = 1; i <= 18; ++i) {
        row("caracprote1", {{s("Serie"), s("A")}, {s("Numfra"), 57.0}, {s("nlinea"), i <= 10 ? 1.0 : 2.0},
                            {s("codigo"), double(i)}, {s("Descripcion"), QStringLiteral("MATERIAL %1").arg(i, 2, 10, QLatin1Char('0'))},
                            {s("Distribuidor"), s("DENTAL SUR")}, {s("Lote"), QStringLiteral("LOTE-%1").arg(i, 2, 10, QLatin1Char('0'))}});
    }

    // Invoice of notes: 270.25 is the sum of the bases of A-57 and A-58, with a 5% discount.
    row("cabfra", {{s("SERIE"), s("A")}, {s("Numfra"), 120.0}, {s("FECHA"), date}, {s("Tipofra"), s("A")},
                   {s("Dentista"), 7.0}, {s("Codpaciente"), s("3")}, {s("Razonsoc"), s("CLINICA SONRISA")}, {s("IMPORTE"), 270.25}, {s("DTO"), 5.0},
                   {s("IVA"), 21.0}, {s("Irpf"), 0.0}, {s("Icobro1"), 0.0}, {s("Icobro2"), 0.0}, {s("Declaracion"), 0.0}});
    // Direct invoice: 300 + 2 × 75.50 = 451 at 10% IVA, giving 45.10 of tax and a total of 496.10.
    row("cabfra", {{s("SERIE"), s("A")}, {s("Numfra"), 121.0}, {s("FECHA"), date}, {s("Tipofra"), s("D")},
                   {s("Dentista"), 7.0}, {s("Codpaciente"), s("3")}, {s("Paciente"), s("PEREZ GIL, ANA")},
                   {s("nprescriptor"), 5.0}, {s("Nomdentista"), s("DRA. LOPEZ")}, {s("IMPORTE"), 451.0}, {s("DTO"), 0.0},
                   {s("IVA"), 10.0}, {s("Irpf"), 0.0}, {s("Icobro1"), 0.0}, {s("Icobro2"), 0.0}, {s("Declaracion"), 0.0},
                   {s("Tipoprotesis"), s("IMPLANTE")}});
    row("linfra", {{s("SERIE"), s("A")}, {s("Numfra"), 121.0}, {s("numlin"), 1.0}, {s("REF"), s("IMP1")},
                   {s("NOMBRE"), s("IMPLANTE UNITARIO")}, {s("CANTIDAD"), 1.0}, {s("PRECIO"), 300.0}, {s("DTO"), 0.0}});
    row("linfra", {{s("SERIE"), s("A")}, {s("Numfra"), 121.0}, {s("numlin"), 2.0}, {s("REF"), s("COR1")},
                   {s("NOMBRE"), s("CORONA SOBRE IMPLANTE")}, {s("CANTIDAD"), 2.0}, {s("PRECIO"), 75.5}, {s("DTO"), 0.0}});
    for (int i = 1; i <= 3; ++i) {
        row("caracprote", {{s("Serie"), s("A")}, {s("Numfra"), 121.0}, {s("nlinea"), 1.0}, {s("codigo"), double(i)},
                           {s("Descripcion"), QStringLiteral("TITANIO %1").arg(i)}, {s("Lote"), QStringLiteral("TI-%1").arg(i)}});
    }

    // Work order 12 is stored in series A; the tests load it with an empty series.
    row("cabpar", {{s("Serie"), s("A")}, {s("Albaran"), 12.0}, {s("Fecha"), date}, {s("Cliente"), 7.0},
                   {s("Paciente"), s("3")}, {s("Nompaciente"), s("PEREZ GIL, ANA")}, {s("Tipoprot"), s("PUENTE")},
                   {s("Tecnico"), s("JUAN")}, {s("Marca"), s("N")}});
    row("linpar", {{s("Serie"), s("A")}, {s("Albaran"), 12.0}, {s("Numlin"), 1.0}, {s("Ref"), s("PU1")},
                   {s("Concepto"), s("PUENTE TRES PIEZAS")}, {s("Cantidad"), 3.0}});
}

} // namespace molvar::printingfixture
