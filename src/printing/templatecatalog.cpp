/*
 * Reads the template catalogue and the company's default-template parameters, and chooses which
 * entry a dialog preselects. ofKind() and preselect() work as a pair. The list's order is the
 * grid's row order, and preselect() returns an index into that same list.
 */
#include "templatecatalog.h"

#include "database.h"
#include "dialect.h"
#include "record.h"
#include "reportfile.h"
#include "storedrow.h"

#include <QSqlQuery>

namespace molvar {

QList<PrintTemplate> TemplateCatalog::ofKind(Database &db, const QString &kind)
{
    const auto q = [](const char16_t *name) { return Dialect::quote(QString::fromUtf16(name)); };
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %3 = ? ORDER BY %3, %2, %1")
                                  .arg(q(u"Codigo"), q(u"Nombre"), q(u"Tipo"), q(u"Fichero"), q(u"plantillas")),
                              {kind});
    QList<PrintTemplate> entries;
    // Name and file are trimmed and the kind is kept as stored. Ordering by name and then code
    // keeps entries with equal names in a stable order.
    while (query.next())
        entries.append({query.value(0).toDouble(), query.value(1).toString().trimmed(), query.value(2).toString(),
                        query.value(3).toString().trimmed()});
    return entries;
}

QString TemplateCatalog::parameterValue(Database &db, const QString &name)
{
    // The parametros table is read with no key and only the one field, so the value comes from
    // whichever row StoredRow::read returns.
    const auto row = StoredRow::read(db, QStringLiteral("parametros"), {}, {}, false, {name});
    return row ? row->asString(name).trimmed() : QString();
}

qsizetype TemplateCatalog::preselect(const QList<PrintTemplate> &entries, const QString &parameter)
{
    if (entries.isEmpty())
        return -1;
    const QString value = parameter.trimmed();
    if (!value.isEmpty()) {
        // A file match wins over a name match. "ALBARAN.QR2" finds albaran.qr2, while the name
        // must match exactly after the parameter is trimmed. A value matching neither falls back
        // to row 0.
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries.at(i).file.compare(value, Qt::CaseInsensitive) == 0)
                return i;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries.at(i).name == value)
                return i;
    }
    return 0;
}

QString TemplateCatalog::filePath(const QString &reportFolder, const PrintTemplate &entry)
{
    return ReportFile::resolve(reportFolder, entry.file);
}

} // namespace molvar
