/*
 * Implements the session that owns the run's two data modules. openGlobals() must run first: it
 * creates the global Tdm2 that globals(), companyRecordExists() and caption() read, then clears
 * creation leftovers through CompanyService. selectCompany() builds each company Tdm1 from the
 * workspace and applies every rule registered process-wide in a static map before publishing it.
 * The destructor and selectCompany() both release the company module before anything else happens,
 * so a company module never outlives or overlaps another.
 */
#include "companysession.h"

#include "companyservice.h"
#include "database.h"
#include "databaseerror.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "tdm2.h"

#include <QMap>

namespace molvar {

CompanySession::CompanySession(Workspace workspace, StartupSettings settings)
    : m_workspace(std::move(workspace))
    , m_settings(std::move(settings))
{
}

CompanySession::~CompanySession()
{
    // The company module goes before the global one, as it came after it.
    m_company.reset();
    m_globals.reset();
}

void CompanySession::openGlobals()
{
    m_workspace.initialize();
    // The module is stored before CompanyService is built, because the service keeps a reference
    // to it.
    m_globals = std::make_unique<Tdm2>(m_workspace.openGlobal());
    try {
        // What a company creation or deletion killed part-way left.
        CompanyService(m_workspace, *m_globals).removeLeftovers();
    } catch (const DatabaseError &) {
        // Tried again whenever the companies are listed.
    }
}

Tdm2 &CompanySession::globals() const
{
    // Null when openGlobals() was never called or threw before this assignment, so callers get a
    // DatabaseError rather than a null dereference.
    if (!m_globals)
        throw DatabaseError(OtherError, QStringLiteral("Los datos globales no están abiertos"));
    return *m_globals;
}

bool CompanySession::companyRecordExists(const QString &code) const
{
    // An empty code answers false without calling globals(), so it does not throw even when the
    // global module is closed.
    if (code.isEmpty())
        return false;
    TableComponent t(globals().database(), QStringLiteral("empresas"));
    t.open();
    return t.findKey({code});
}

namespace {

QMap<QString, CompanySession::CompanyRule> &companyRules()
{
    // A function-local static, built on first use and shared by every session in the process;
    // keyed by name, so inserting a name again replaces its rule.
    static QMap<QString, CompanySession::CompanyRule> rules;
    return rules;
}

} // namespace

void CompanySession::setCompanyRule(const QString &name, CompanyRule rule)
{
    companyRules().insert(name, std::move(rule));
}

void CompanySession::selectCompany(const QString &code)
{
    // Reset before constructing the next module. If the constructor or a rule throws, m_company
    // stays null and the remembered company is not written.
    m_company.reset();
    auto company = std::make_unique<Tdm1>(m_workspace.openCompany(code), code);
    // A QMap iterates in key order, so rules run sorted by name, not by registration order.
    for (const CompanyRule &rule : std::as_const(companyRules()))
        rule(*company);
    m_company = std::move(company);
    m_settings.setRememberedCompany(code);
}

void CompanySession::closeCompany()
{
    m_company.reset();
}

QString CompanySession::caption() const
{
    if (!m_company || !m_globals)
        return QStringLiteral("Molvar");
    TableComponent t(m_globals->database(), QStringLiteral("empresas"));
    t.open();
    const QString code = m_company->companyCode();
    // A company whose record is missing still gets a caption with an empty name, e.g. "Molvar [A1
    // ]".
    const QString name = t.findKey({code}) ? t.asString(QStringLiteral("NOMBRE")) : QString();
    return QStringLiteral("Molvar [") + code + QLatin1Char(' ') + name + QLatin1Char(']');
}

bool CompanySession::readSmsAccount(const SecretStore &store)
{
    return m_sms.load(m_workspace.folder().root(), store);
}

} // namespace molvar
