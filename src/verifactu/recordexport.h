#pragma once

#include "registrationrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QDate;

namespace molvar {

class Database;

// The registration records in the tax agency's XML format for their
// submission (`RegFactuSistemaFacturacion` of SuministroLR.xsd, the records
// as RegistroAlta or RegistroAnulacion of SuministroInformacion.xsd), at
// most `maxRecords` to a document, as the agency takes them.
class RecordExport
{
public:
    static constexpr int maxRecords = 1000;

    // The software that keeps the records (SistemaInformatico).
    struct Software
    {
        QString name = QStringLiteral("Molvar");
        QString id = QStringLiteral("MV");
        QString version = QStringLiteral("1.0");
        QString installation = QStringLiteral("1");
    };

    // The records whose invoice date lies within [from, to] (an invalid
    // date leaves that end open), in chain order.
    static QList<RegistrationRecord> select(Database &db, const QDate &from, const QDate &to);
    // The documents of those records: one per `maxRecords`, none when
    // there are none. A rectifying invoice names its rectified invoices
    // (and, by substitution, their base and quota) from `vfrectif`.
    static QList<QByteArray> documents(Database &db, const QList<RegistrationRecord> &records,
                                       const Software &software);
    static QList<QByteArray> documents(Database &db, const QList<RegistrationRecord> &records);

    static QString lrNamespace()
    {
        return QStringLiteral("https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/"
                              "aeat/tike/cont/ws/SuministroLR.xsd");
    }
    static QString infoNamespace()
    {
        return QStringLiteral("https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/"
                              "aeat/tike/cont/ws/SuministroInformacion.xsd");
    }
};

} // namespace molvar
