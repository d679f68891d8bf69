#pragma once

#include <QString>
#include <QVariant>

namespace molvar {

struct ReportDefinition;

// The values of a report's parameters for one run: given as text (the
// command line, a range dialog) or as values, checked against the
// parameters the report declares.
class ReportParameters
{
public:
    explicit ReportParameters(const ReportDefinition &definition);

    // Throw ReportError for a parameter the report does not declare or a
    // text that is not a value of its type.
    void set(const QString &name, const QString &text);
    void setValue(const QString &name, const QVariant &value);

    // Every declared parameter's value: the one set, else its default.
    // Throws ReportError naming a parameter with neither.
    QVariantHash values() const;

private:
    const ReportDefinition &m_definition;
    QVariantHash m_values; // by declared name
};

} // namespace molvar
