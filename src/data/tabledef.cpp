/*
 * Implements the lookups and ordering rules of a table layout: the SQL table name, field search
 * ignoring case, index search, whether a field sorts by name, and the completion of a partial sort
 * order. completeOrder uses field() to respell names as the table declares them. It tries the key,
 * then the natural order, then each index in declared order.
 */
#include "tabledef.h"

namespace molvar {

QString TableDef::sqlName() const
{
    // The last dot is used, so only the final extension goes: "A.B.DB" gives "a.b". A name with no
    // dot is kept whole.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)).toLower();
}

int TableDef::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        // If two fields differ only in case, the first in declared order wins.
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const FieldDef *TableDef::field(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields.at(i);
}

const IndexDef *TableDef::index(const QString &name) const
{
    // Index names are exact: "NOM" and "nom" may name different indexes.
    for (const IndexDef &ix : indexes) {
        // An exact match is taken first. A match that differs only in case is returned only when
        // no index has the exact name.
        if (ix.name == name)
            return &ix;
    }
    for (const IndexDef &ix : indexes) {
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ix;
    }
    return nullptr;
}

bool TableDef::ordersByName(const FieldDef &field) const
{
    // For example, a Text field of width 40 outside the key gives true, while one of width 24
    // gives false.
    if (field.type != FieldType::Text || field.width < 25)
        return false;
    for (const QString &k : primaryKey) {
        if (k.compare(field.name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

QStringList TableDef::completeOrder(const QStringList &fields) const
{
    QStringList out;
    for (const QString &f : fields) {
        const FieldDef *def = field(f);
        out.append(def ? def->name : f);
    }
    // The order of the candidates decides which one wins: the key, then the natural order, then
    // the indexes.
    QList<QStringList> candidates{primaryKey, defaultOrder};
    for (const IndexDef &ix : indexes)
        candidates.append(ix.fields);
    for (const QStringList &candidate : std::as_const(candidates)) {
        // Only a strictly longer candidate can extend the order. An empty input takes the whole of
        // the first non-empty candidate.
        if (candidate.size() <= out.size())
            continue;
        bool prefix = true;
        for (int i = 0; i < out.size() && prefix; ++i)
            prefix = candidate.at(i).compare(out.at(i), Qt::CaseInsensitive) == 0;
        if (!prefix)
            continue;
        // For example, the input "serie;albaran" against the key Serie;Albaran;Linea comes back as
        // Serie, Albaran, Linea.
        for (qsizetype i = out.size(); i < candidate.size(); ++i) {
            const FieldDef *def = field(candidate.at(i));
            out.append(def ? def->name : candidate.at(i));
        }
        return out;
    }
    // When no candidate begins with the given fields, only the respelled input is returned.
    return out;
}

} // namespace molvar
