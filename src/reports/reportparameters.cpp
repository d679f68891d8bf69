/*
 * Collects the parameter values for one run of a report, checking every name against the report's
 * declared parameters. Text goes through the declared parameter's convert; values given as
 * QVariant are stored as they come. values() then fills in each declared parameter from what was
 * set or from its default, throwing when one has neither.
 */
#include "reportparameters.h"

#include "reportdefinition.h"
#include "reporterror.h"

namespace molvar {

namespace {

const ReportParameter &declared(const ReportDefinition &definition, const QString &name)
{
    const ReportParameter *p = definition.parameter(name);
    if (!p)
        throw ReportError(QStringLiteral("El informe no tiene el parámetro «%1»").arg(name));
    return *p;
}

} // namespace

ReportParameters::ReportParameters(const ReportDefinition &definition)
    : m_definition(definition)
{
}

void ReportParameters::set(const QString &name, const QString &text)
{
    const ReportParameter &p = declared(m_definition, name);
    // Stored under the declared parameter's own name, so values() finds it by that name.
    m_values.insert(p.name, p.convert(text));
}

void ReportParameters::setValue(const QString &name, const QVariant &value)
{
    // No type check here: the value is stored as given.
    m_values.insert(declared(m_definition, name).name, value);
}

QVariantHash ReportParameters::values() const
{
    QVariantHash out;
    // A default is converted on every call, so a default that is not a value of its type throws
    // here, not when the report is loaded.
    for (const ReportParameter &p : m_definition.parameters) {
        const auto it = m_values.constFind(p.name);
        if (it != m_values.cend())
            out.insert(p.name, *it);
        else if (!p.defaultValue.isEmpty())
            out.insert(p.name, p.convert(p.defaultValue));
        else
            throw ReportError(QStringLiteral("Falta el valor del parámetro «%1»").arg(p.name));
    }
    return out;
}

} // namespace molvar
