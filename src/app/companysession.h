#pragma once

#include "smssettings.h"
#include "startupsettings.h"
#include "workspace.h"

#include <QString>

#include <functional>
#include <memory>

namespace molvar {

class DataModule;
class SecretStore;
class Tdm1;
class Tdm2;

// The run's data: the workspace, the global data module (for the whole
// run) and the data module of the current company. There is never more
// than one company module; selecting a company destroys the previous one
// before the new one is created.
class CompanySession
{
public:
    CompanySession(Workspace workspace, StartupSettings settings);
    ~CompanySession();
    CompanySession(const CompanySession &) = delete;
    CompanySession &operator=(const CompanySession &) = delete;

    const Workspace &workspace() const { return m_workspace; }
    const StartupSettings &settings() const { return m_settings; }

    // Initialises the workspace (idempotent) and opens the global module.
    // Throws DatabaseError.
    void openGlobals();
    Tdm2 &globals() const;

    // Whether empresas holds a record with that code.
    bool companyRecordExists(const QString &code) const;

    // Points the company module at `code`: the current module is destroyed
    // first, the new one opens the company's tables, and the code is
    // written to General/Empresa. Throws DatabaseError; then no company is
    // open.
    void selectCompany(const QString &code);
    // Destroys the company module, if any.
    void closeCompany();

    // Rules of the data that every company module gets as soon as it is
    // created, whichever window works on it later (a protocol deleted
    // takes its lines along). Process-wide, by name: setting a rule of the
    // same name again replaces it.
    using CompanyRule = std::function<void(DataModule &module)>;
    static void setCompanyRule(const QString &name, CompanyRule rule);
    Tdm1 *company() const { return m_company.get(); }

    // "Molvar [CODE NAME]" of the current company record; "Molvar" when no
    // company is open.
    QString caption() const;

    // The printing preferences of molvar.ini, held for the whole run: read
    // once the start-up has chosen the company (readPrinting), then read
    // and changed here by every window that prints or sets them up.
    const StartupSettings::Printing &printing() const { return m_printing; }
    void setPrinting(const StartupSettings::Printing &printing) { m_printing = printing; }
    void readPrinting() { m_printing = m_settings.printing(); }

    // The SMS account of sms.ini in the data folder, held for the whole
    // run: read once at start, its password through `store` (see
    // SmsSettings). Returns false when a password in the file could not be
    // moved to the store.
    const SmsSettings &sms() const { return m_sms; }
    bool readSmsAccount(const SecretStore &store);

private:
    Workspace m_workspace;
    StartupSettings m_settings;
    std::unique_ptr<Tdm2> m_globals;
    std::unique_ptr<Tdm1> m_company;
    StartupSettings::Printing m_printing;
    SmsSettings m_sms;
};

} // namespace molvar
