#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace molvar {

// The alphabet tabs under the patients' lookup grid: "*" shows every
// patient, a letter the names from the letter up to the letter followed by
// "zzz" (in the byte order of the names, the order of the NOM index), so
// "Ch" and "LL" are letters of their own.
class PatientLetters
{
public:
    struct Range
    {
        QString low;
        QString high;
    };

    // "*", "A", "B", "C", "Ch", "D" … "L", "LL", "M" … "Z".
    static const QStringList &tabs();
    // The names a tab shows; none for "*" (and for a text that is no tab).
    static std::optional<Range> range(const QString &tab);
};

} // namespace molvar
