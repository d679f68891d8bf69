#pragma once

#include <QString>

namespace molvar {

// The start-up values of molvar.ini (in EngineSettings::configFolder()):
// the remembered company and the printing preferences. Missing keys and a
// missing file are not errors: every value has its default.
//
//   [General]    Empresa      company opened at start without asking
//   [Impresoras] Facturas     printer of invoices and documents
//                Listados     printer of lists
//                Tickets      printer of tickets (stored only)
//   [Impresion]  Visualizar   preview before printing (default true)
//                Borrador     draft printing (default false; stored only)
//   [Listados]   Papel        paper kind of lists (default 0; 1 = letter;
//                             2 = custom)
//                Ancho, Alto  custom paper size, read only when Papel is 2
class StartupSettings
{
public:
    // The printing preferences, held in memory for the whole run.
    struct Printing
    {
        QString invoicePrinter;
        QString listPrinter;
        QString ticketPrinter;
        bool preview = true;
        bool draft = false;
        int paper = 0;
        int paperWidth = 0;   // 0 unless paper is custom (2)
        int paperHeight = 0;
    };

    explicit StartupSettings(const QString &iniFile);
    // molvar.ini of the configuration folder.
    static StartupSettings fromEnvironment();

    const QString &iniFile() const { return m_iniFile; }

    // General/Empresa; empty when absent.
    QString rememberedCompany() const;
    // Written by every selection of a company and by "Fijar como empresa de
    // trabajo". Returns false when the file cannot be written.
    bool setRememberedCompany(const QString &code) const;

    Printing printing() const;
    // Writes every value of `printing` (Ancho and Alto only for the custom
    // paper, as they are read). Returns false when the file cannot be
    // written.
    bool setPrinting(const Printing &printing) const;

    static constexpr int CustomPaper = 2;

private:
    QString m_iniFile;
};

} // namespace molvar
