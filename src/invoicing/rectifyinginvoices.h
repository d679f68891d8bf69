#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace molvar {

class Database;

// Rectifying invoices: an invoice in a series of its own (the company's
// `Serierect`, "R" by default, created when missing) that names the
// invoices it corrects, the reason (R1..R4; R5 for simplified invoices) and
// the method: by differences, its amounts are what is added to or taken
// from the rectified invoices (negative when less is owed), and its
// pending collection carries that difference; by substitution, its amounts
// replace theirs: refused when money has been collected on them, their
// pending collections go and its own carries the whole corrected total.
// Stored with kind `Tipofra` "R" and its links (`vfrectif`), registered
// under VERI*FACTU with type R1..R5, all in one transaction.
class RectifyingInvoices
{
public:
    enum class Method { Differences, Substitution };
    struct Request
    {
        QList<std::pair<QString, double>> rectified; // series and number, all of one clinic
        QString reason = QStringLiteral("R1");
        Method method = Method::Differences;
        QDate date;          // the rectifying invoice's date
        double amount = 0;   // its `IMPORTE`: the taxable base (or its difference)
        // Its VAT rate; none: the first rectified invoice's.
        std::optional<double> vat;
        QString series;      // empty: the company's series of rectifying invoices
    };
    struct Result
    {
        QString series;
        double number = 0;
        double total = 0;
        QString text() const; // "R 1 -12.10"
    };

    // Throws DatabaseError and leaves everything as it was on failure.
    static Result issue(Database &db, const Request &request);

    static bool isValidReason(const QString &reason);
    static QString invalidReasonMessage() { return QStringLiteral("Motivo de rectificación no válido (R1 a R5)"); }
    static QString noInvoicesMessage() { return QStringLiteral("No ha indicado ninguna factura que rectificar"); }
    static QString otherClinicMessage()
    {
        return QStringLiteral("Las facturas rectificadas deben ser de la misma clínica");
    }
    static QString collectedMessage()
    {
        return QStringLiteral("La factura %1 tiene cobros registrados: rectifíquela por diferencias");
    }
};

} // namespace molvar
