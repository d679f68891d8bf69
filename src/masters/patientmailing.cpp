#include "patientmailing.h"

#include "database.h"
#include "dialect.h"
#include "engineconfig.h"
#include "record.h"
#include "schemabuilder.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "transaction.h"

#include <QDir>

namespace molvar {

void PatientMailing::fill(TableComponent &recipients, const QList<Record> &patients)
{
    Database &db = recipients.database();
    if (!recipients.isOpen())
        recipients.open();
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM %1").arg(Dialect::quote(recipients.table().sqlName())));
        db.noteChanged(recipients.table().sqlName());
        for (const Record &patient : patients) {
            recipients.append();
            recipients.setValue(QStringLiteral("Codigo"), patient.value(QStringLiteral("Codigo")));
            recipients.setValue(QStringLiteral("Nombre"), patient.value(QStringLiteral("Nombre")));
            recipients.setValue(QStringLiteral("Tlf"), patient.value(QStringLiteral("Tel1")));
            recipients.setValue(QStringLiteral("Mail"), patient.value(QStringLiteral("Email")));
            recipients.post();
        }
        tx.commit();
    } catch (...) {
        // The rows written so far are rolled back with the scope: the
        // component must not stay on a record that no longer exists.
        if (recipients.state() == TableComponent::State::Insert)
            recipients.cancel();
        recipients.refresh();
        throw;
    }
    recipients.refresh();
    recipients.first();
}

std::unique_ptr<Database> PatientMailing::openWorkDatabase(const QString &workFolder)
{
    auto db = std::make_unique<Database>(EngineConfig(), DatabaseKind::Work,
                                         QDir(workFolder).filePath(QStringLiteral("tmpmolvar.sqlite")));
    db->open();
    // The copy of the template may be older than the program: the tables
    // it lacks are created, the others are left as they are.
    SchemaBuilder::create(*db, DatabaseKind::Work);
    return db;
}

} // namespace molvar
