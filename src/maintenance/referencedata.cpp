/*
 * Fills the global provinces table from DemoCatalog's list, but only when a count inside the
 * transaction finds the table empty. Rows are written through DemoTable, and the number returned
 * comes from its written counter after the commit.
 */
#include "referencedata.h"

#include "database.h"
#include "democatalog.h"
#include "dialect.h"
#include "demotable.h"
#include "transaction.h"

namespace molvar {

int ReferenceData::fillProvinces(Database &global)
{
    Transaction tx(global);
    if (global.scalar(QStringLiteral("SELECT count(*) FROM ") + Dialect::quote(QStringLiteral("provincias"))).toLongLong() > 0)
        return 0;
    DemoTable t(global, QStringLiteral("provincias"));
    // Column positions are looked up once, then reused for every row in the loop.
    const int code = t.column(QStringLiteral("CODIGO")), name = t.column(QStringLiteral("NOMBRE")),
              zone = t.column(QStringLiteral("ZONA"));
    for (const DemoCatalog::Province &p : DemoCatalog::provinces()) {
        t.set(code, QString::fromUtf16(p.code));
        t.set(name, QString::fromUtf16(p.name));
        t.set(zone, QString::fromUtf16(p.zone));
        t.insert();
    }
    tx.commit();
    return int(t.written());
}

} // namespace molvar
