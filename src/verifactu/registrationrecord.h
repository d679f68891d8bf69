#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace molvar {

// One VERI*FACTU registration record as stored in `vfregistro` (with its
// breakdown lines of `vfdesglose`): an issued invoice (`kind` Issue, the
// agency's "registro de alta") or the annulment of one.
struct RegistrationRecord
{
    enum class Kind { Issue, Annulment };
    struct Line
    {
        QString qualification; // "S1" subject, empty when exempt
        QString exemption;     // "E1" (art. 20.Uno.5º) when exempt
        double rate = 0;
        double base = 0;
        double quota = 0;
    };

    double position = 0; // `Numreg`, 1 for the first record of the chain
    Kind kind = Kind::Issue;
    QString nif;         // the issuer's
    QString name;        // the issuer's name
    QString series;
    double number = 0;
    QString printedNumber; // `Numserie`, NumSerieFactura
    QDate date;            // the invoice's issue date
    QString invoiceType;   // F1, F2, R1..R5 (alta only)
    QString rectifyingKind; // "S" substitution, "I" differences (R types only)
    QString regime;        // "01" general regime
    QString description;
    QString recipientNif;
    QString recipientName;
    double totalQuota = 0;
    double totalAmount = 0;
    QString previousNif;   // empty for the first record
    QString previousNumber;
    QDate previousDate;
    QString previousFingerprint;
    QString generated;     // yyyy-mm-ddThh:mm:ss+hh:mm
    QString fingerprint;   // Huella
    QString seal;          // Sello
    QList<Line> lines;
};

} // namespace molvar
