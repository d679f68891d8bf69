#pragma once

#include <QString>

namespace molvar {

// A report that cannot be read, prepared or written: the message is the
// Spanish text shown to the user.
class ReportError
{
public:
    explicit ReportError(QString message)
        : m_message(std::move(message))
    {
    }
    const QString &message() const { return m_message; }

    static QString unknownFormatMessage() { return QStringLiteral("Formato de informe no reconocido"); }

private:
    QString m_message;
};

} // namespace molvar
