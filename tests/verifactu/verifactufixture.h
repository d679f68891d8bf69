#pragma once

// The company the VERI*FACTU tests work on, with VERI*FACTU on: its NIF
// and name, clinic 3 (with its NIF, VAT "G") and clinic 4 (exempt, "E"),
// series A from 120 with VAT and B from 1 without, and invoices of one
// closed delivery note each, in series A, dated kNoteDate and invoiced on
// kInvoiceDate.

#include "database.h"
#include "noteinvoicing.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "verifactusettings.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

namespace molvar {

class VerifactuFixture
{
public:
    static inline const QString A = QStringLiteral("A");
    static inline const QString B = QStringLiteral("B");
    static inline const QDate kNoteDate{2026, 11, 30};
    static inline const QDate kInvoiceDate{2026, 12, 1};

    struct Company
    {
        QString nif = QStringLiteral("B12345678");
        QString clinicName = QStringLiteral("SOL DENTAL S.L."); // `Razonsoc` of clinic 3
    };

    VerifactuFixture()
        : VerifactuFixture(Company())
    {
    }
    explicit VerifactuFixture(const Company &company)
        : m_env(std::make_unique<TestEnvironment>())
    {
        m_env->createCompany();
        m_module = m_env->companyModule();
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("CIF"), company.nif},
                                              {QStringLiteral("RAZONSOCIAL"), QStringLiteral("LABORATORIO DENTAL S.L.")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA SOL")},
                                             {QStringLiteral("Razonsoc"), company.clinicName},
                                             {QStringLiteral("Nif"), QStringLiteral("B87654321")},
                                             {QStringLiteral("Iva"), QStringLiteral("G")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 4.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA MAR")},
                                             {QStringLiteral("Iva"), QStringLiteral("E")}});
        for (const auto &[code, vat] : {std::pair{A, QStringLiteral("S")}, std::pair{B, QStringLiteral("N")}})
            insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Numero"), code == A ? 120.0 : 1.0},
                                                  {QStringLiteral("aiva"), vat}});
        VerifactuSettings::setOn(db(), true);
    }
    ~VerifactuFixture()
    {
        m_module.reset();
        m_env.reset();
    }
    VerifactuFixture(const VerifactuFixture &) = delete;
    VerifactuFixture &operator=(const VerifactuFixture &) = delete;

    TestEnvironment &env() { return *m_env; }
    Tdm1 &module() { return *m_module; }
    Database &db() { return m_module->database(); }

    // One record of `table` through a plain cursor.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    // A closed note A `number` of the clinic, its base at 21 %.
    void note(double number, double clinic, double base)
    {
        insert(QStringLiteral("cabalb"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Albaran"), number},
                                          {QStringLiteral("Fecha"), kNoteDate}, {QStringLiteral("Cliente"), clinic},
                                          {QStringLiteral("Marca"), QStringLiteral("S")}, {QStringLiteral("Factura"), 0.0},
                                          {QStringLiteral("Base1"), base}, {QStringLiteral("Iva1"), 21.0},
                                          {QStringLiteral("Fc"), kNoteDate}});
    }
    // The invoice of note A `noteNumber` in `series`, through `on`.
    NoteInvoicing::Result invoice(Database &on, const QString &series, double noteNumber, double clinic = 3)
    {
        NoteInvoicing::Request r;
        r.series = series;
        r.date = kInvoiceDate;
        r.clinic = clinic;
        r.irpf = 0;
        r.notes.append({A, noteNumber});
        return NoteInvoicing::invoice(on, r);
    }
    // A new note and its invoice; the invoice's number.
    double invoiceOfNewNote(const QString &series, double noteNumber, double clinic, double base)
    {
        note(noteNumber, clinic, base);
        return invoice(db(), series, noteNumber, clinic).number;
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;
};

} // namespace molvar
