/*
 * Builds the alphabet tab list once and maps a tab to the range of names it shows.
 */
#include "patientletters.h"

namespace molvar {

const QStringList &PatientLetters::tabs()
{
    // Built on the first call and kept: "*", then A to Z with "Ch" right after "C" and "LL" right
    // after "L", 29 entries in all.
    static const QStringList list = [] {
        QStringList l{QStringLiteral("*")};
        for (char c = 'A'; c <= 'Z'; ++c) {
            l.append(QString(QLatin1Char(c)));
            if (c == 'C')
                l.append(QStringLiteral("Ch"));
            else if (c == 'L')
                l.append(QStringLiteral("LL"));
        }
        return l;
    }();
    return list;
}

std::optional<PatientLetters::Range> PatientLetters::range(const QString &tab)
{
    if (tab == QStringLiteral("*") || !tabs().contains(tab))
        return std::nullopt;
    // The range runs from the tab up to the tab plus "zzz": "Ch" gives "Ch" to "Chzzz".
    return Range{tab, tab + QStringLiteral("zzz")};
}

} // namespace molvar
