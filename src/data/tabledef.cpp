#include "tabledef.h"

namespace molvar {

QString TableDef::sqlName() const
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)).toLower();
}

int TableDef::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i) {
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
        if (ix.name == name)
            return &ix;
    }
    for (const IndexDef &ix : indexes) {
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ix;
    }
    return nullptr;
}

} // namespace molvar
