/*
 * Reads and writes the start-up values of molvar.ini, opening a fresh QSettings on the file in
 * every call, so no state is kept between calls and each read sees the file as it is then. The
 * writers sync at once and report the outcome through the QSettings status.
 */
#include "startupsettings.h"

#include "enginesettings.h"

#include <QSettings>

namespace molvar {

namespace {

// QSettings keeps the keys of section [General] at its top level (a group
// named "General" would be written as [%General]).
const QString kCompanyKey = QStringLiteral("Empresa");

} // namespace

StartupSettings::StartupSettings(const QString &iniFile)
    : m_iniFile(iniFile)
{
}

StartupSettings StartupSettings::fromEnvironment()
{
    return StartupSettings(EngineSettings::iniFile());
}

QString StartupSettings::rememberedCompany() const
{
    QSettings ini(m_iniFile, QSettings::IniFormat);
    // Surrounding spaces are dropped on read, so a code stored as " 01 " comes back as "01".
    return ini.value(kCompanyKey).toString().trimmed();
}

bool StartupSettings::setRememberedCompany(const QString &code) const
{
    QSettings ini(m_iniFile, QSettings::IniFormat);
    ini.setValue(kCompanyKey, code);
    // sync() forces the write now, so that status() tells whether the file could be written.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

StartupSettings::Printing StartupSettings::printing() const
{
    QSettings ini(m_iniFile, QSettings::IniFormat);
    Printing p;
    p.invoicePrinter = ini.value(QStringLiteral("Impresoras/Facturas")).toString();
    p.listPrinter = ini.value(QStringLiteral("Impresoras/Listados")).toString();
    p.ticketPrinter = ini.value(QStringLiteral("Impresoras/Tickets")).toString();
    p.preview = ini.value(QStringLiteral("Impresion/Visualizar"), true).toBool();
    p.draft = ini.value(QStringLiteral("Impresion/Borrador"), false).toBool();
    // With a paper of 0 or 1, the width and height stay at 0, because only CustomPaper (2) reads
    // them, and then 210 and 297 are the defaults.
    p.paper = ini.value(QStringLiteral("Listados/Papel"), 0).toInt();
    // A stored size means nothing unless the paper kind is the custom one.
    if (p.paper == CustomPaper) {
        p.paperWidth = ini.value(QStringLiteral("Listados/Ancho"), 210).toInt();
        p.paperHeight = ini.value(QStringLiteral("Listados/Alto"), 297).toInt();
    }
    return p;
}

bool StartupSettings::setPrinting(const Printing &printing) const
{
    QSettings ini(m_iniFile, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Impresoras/Facturas"), printing.invoicePrinter);
    ini.setValue(QStringLiteral("Impresoras/Listados"), printing.listPrinter);
    ini.setValue(QStringLiteral("Impresoras/Tickets"), printing.ticketPrinter);
    ini.setValue(QStringLiteral("Listados/Papel"), printing.paper);
    // For other paper kinds the size keys are left untouched, so a size stored earlier stays in
    // the file, and printing() ignores it.
    if (printing.paper == CustomPaper) {
        ini.setValue(QStringLiteral("Listados/Ancho"), printing.paperWidth);
        ini.setValue(QStringLiteral("Listados/Alto"), printing.paperHeight);
    }
    ini.setValue(QStringLiteral("Impresion/Visualizar"), printing.preview);
    ini.setValue(QStringLiteral("Impresion/Borrador"), printing.draft);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace molvar
