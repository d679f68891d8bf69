/*
 * Reads the recipients of a mailing from the work table tmpenvio into MessageRecipient rows, in
 * the order of its column Auto. An empty table gives an empty list.
 */
#include "messagerecipients.h"

#include "database.h"
#include "dialect.h"

#include <QSqlQuery>
#include <QVariant>

namespace molvar {

QList<MessageRecipient> MessageRecipients::read(Database &work)
{
    // Each identifier is quoted by the dialect.
    const auto q = [](const char *name) { return Dialect::quote(QLatin1String(name)); };
    QSqlQuery query = work.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %7")
                                    .arg(q("Codigo"), q("Nombre"), q("Ncompleto"), q("Tlf"), q("Mail"),
                                         q("tmpenvio"), q("Auto")));
    QList<MessageRecipient> rows;
    while (query.next()) {
        MessageRecipient r;
        r.code = query.value(0).toDouble();
        r.name = query.value(1).toString();
        r.surname = query.value(2).toString();
        // Only phone and mail are trimmed; name and surname keep the spacing they were stored
        // with.
        r.phone = query.value(3).toString().trimmed();
        r.mail = query.value(4).toString().trimmed();
        rows << r;
    }
    return rows;
}

} // namespace molvar
