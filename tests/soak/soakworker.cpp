// One workstation of the concurrency soak: for a given time it repeats a
// random mix of what a lab does all day, through the same operations the
// windows and molvar-admin call, and prints what it did as one JSON line.
// What the program refuses because another workstation holds a lock, or
// because another workstation changed the document first (closed it,
// invoiced it), is retried with something else, as a user would; any other
// failure is reported as an error.
//
// molvar_soak_worker HOME CODE SECONDS SEED

#include "collections.h"
#include "database.h"
#include "databaseerror.h"
#include "deliverynotes.h"
#include "directinvoices.h"
#include "documentintake.h"
#include "documentkind.h"
#include "documentlines.h"
#include "invoices.h"
#include "invoiceseries.h"
#include "noteinvoicing.h"
#include "tablecomponent.h"
#include "workorders.h"
#include "workspace.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

using namespace molvar;

namespace {

// Outcomes of one operation name over the whole run, reported under that name.
struct Counts
{
    // Runs where run returned true; picks that found nothing to act on return false and are
    // counted nowhere.
    int done = 0;
    // Errors that isRefusal accepts, plus every AbortError.
    int refused = 0;
    int errors = 0;
};

class Worker
{
public:
    // Loads once, in _id order, the patients, plain articles, first invoice series, payment
    // methods and clinics that the operations draw from at random.
    Worker(Database &db, quint64 seed)
        : m_db(db)
        , m_rng(seed)
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT \"Codigo\" FROM clientes ORDER BY \"_id\""));
        while (q.next())
            m_patients << q.value(0).toString();
        // Articles with 'S' in Compuesto are left out, so generated lines only name the others.
        q = db.exec(QStringLiteral("SELECT \"Codigo\" FROM articulos WHERE \"Compuesto\" IS NULL OR \"Compuesto\" <> 'S' "
                                   "ORDER BY \"_id\""));
        while (q.next())
            m_articles << q.value(0).toString();
        // Only the first series is used; when there is none the code is empty and both invoicing
        // operations skip.
        m_series = InvoiceSeries::entries(db).value(0).code;
        q = db.exec(QStringLiteral("SELECT \"Codigo\" FROM fpago ORDER BY \"_id\""));
        while (q.next())
            m_methods << q.value(0).toDouble();
        // Appended after the real methods, so the list is never empty when cobrar picks from it.
        m_methods << 0.0; // no method: no cash movement
        q = db.exec(QStringLiteral("SELECT \"Codigo\" FROM dentistas ORDER BY \"_id\""));
        while (q.next())
            m_clinics << q.value(0).toDouble();
    }

    // Until ms milliseconds have passed, picks an operation by weight, runs it and counts the
    // outcome. The clock is checked only between operations, so the last one can run past the
    // limit.
    void runFor(qint64 ms)
    {
        QElapsedTimer timer;
        timer.start();
        const QList<QPair<QString, int>> mix = {
            {QStringLiteral("nota"), 30},         {QStringLiteral("linea"), 20},
            {QStringLiteral("borrar_linea"), 8},  {QStringLiteral("cerrar"), 20},
            {QStringLiteral("facturar"), 8},      {QStringLiteral("borrar_factura"), 3},
            {QStringLiteral("orden"), 6},         {QStringLiteral("traspasar"), 5},
            {QStringLiteral("cobrar"), 8},        {QStringLiteral("borrar_cobro"), 3},
            {QStringLiteral("factura_directa"), 6}, {QStringLiteral("linea_directa"), 5},
        };
        // The weights add up to 122, so nota comes up about 30 times in 122.
        int total = 0;
        for (const auto &m : mix)
            total += m.second;
        while (timer.elapsed() < ms) {
            // Walks the list subtracting each weight. For example, pick 55 passes nota (55 - 30 =
            // 25) and linea (25 - 20 = 5), then lands on borrar_linea, whose weight is 8.
            int pick = int(m_rng.bounded(total));
            QString op;
            for (const auto &m : mix) {
                if (pick < m.second) {
                    op = m.first;
                    break;
                }
                pick -= m.second;
            }
            // The entry is created at the first pick, so every picked operation appears in the
            // report even if it never found anything to do.
            Counts &c = m_counts[op];
            try {
                if (run(op))
                    ++c.done;
            } catch (const DatabaseError &e) {
                if (isRefusal(e)) {
                    ++c.refused;
                    // Pauses 0 to 4 ms after a refusal before the next pick.
                    QThread::msleep(m_rng.bounded(5));
                } else {
                    ++c.errors;
                    // Only the first 20 messages are kept; the counts still take every error.
                    if (m_errors.size() < 20)
                        m_errors << op + QStringLiteral(": ") + e.message() + QLatin1Char(' ') + e.detail();
                }
            } catch (const AbortError &) {
                // An abort counts as a refusal, not as an error.
                ++c.refused;
            }
        }
    }

    QJsonObject report() const
    {
        QJsonObject ops;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            ops.insert(it.key(), QJsonObject{{QStringLiteral("hechas"), it->done},
                                             {QStringLiteral("rechazadas"), it->refused},
                                             {QStringLiteral("errores"), it->errors}});
        // One JSON object: for each operation its done, refused and error counts, plus the kept
        // error messages.
        return QJsonObject{{QStringLiteral("operaciones"), ops}, {QStringLiteral("errores"), QJsonArray::fromStringList(m_errors)}};
    }

private:
    // A lock held elsewhere, a busy engine, or a document another
    // workstation changed between the choice and the act.
    static bool isRefusal(const DatabaseError &e)
    {
        // Lock and busy codes count as refusals outright. Otherwise the message and detail
        // together are matched by substring against texts the program or the database engine gives
        // when another workstation got there first.
        if (e.code() == RecordLocked || e.code() == DatabaseBusy)
            return true;
        const QString m = e.message() + QLatin1Char(' ') + e.detail();
        // Built once, on the first call.
        static const QStringList expected = {
            DocumentLines::readOnlyMessage(DocumentKind::note()),
            DocumentLines::readOnlyMessage(DocumentKind::workOrder()),
            QStringLiteral("El albarán no existe"),
            QStringLiteral("La orden de trabajo no existe"),
            WorkOrders::alreadyTransferredMessage(),
            NoteInvoicing::noNotesMessage(),
            QStringLiteral("Ninguno de los albaranes está cerrado y sin facturar"),
            Invoices::collectedMessage(),
            DocumentLines::readOnlyMessage(DocumentKind::directInvoice()),
            DocumentLines::missingMessage(DocumentKind::directInvoice()),
            Collections::noPendingMessage(),
            Collections::noCollectionMessage(),
            QStringLiteral("deadlock detected"),
            QStringLiteral("could not serialize access"),
        };
        for (const QString &text : expected) {
            if (m.contains(text))
                return true;
        }
        return false;
    }

    // Uniform pick; the list must not be empty.
    QString any(const QStringList &list) { return list.at(int(m_rng.bounded(qsizetype(list.size())))); }

    // A random open document of the kind with at least `minLines` lines.
    bool pickOpen(const QString &table, const QString &condition, int minLines, QString &series, double &number)
    {
        // Notes (cabalb) keep their lines in linalb, and the other table used here (cabpar) in
        // linpar.
        const QString lines = table == QLatin1String("cabalb") ? QStringLiteral("linalb") : QStringLiteral("linpar");
        // Only the 40 newest headers meeting the condition are candidates. Table and condition are
        // spliced into the text, while the line count is bound.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT h.\"Serie\", h.\"Albaran\" FROM %1 h WHERE %2 AND "
                                               "(SELECT count(*) FROM %3 l WHERE l.\"Serie\" = h.\"Serie\" AND "
                                               "l.\"Albaran\" = h.\"Albaran\") >= ? ORDER BY h.\"_id\" DESC LIMIT 40")
                                    .arg(table, condition, lines),
                                {minLines});
        QList<QPair<QString, double>> found;
        while (q.next())
            found << qMakePair(q.value(0).toString(), q.value(1).toDouble());
        // If nothing matching has enough lines, the caller returns false and nothing is counted.
        if (found.isEmpty())
            return false;
        const auto &f = found.at(int(m_rng.bounded(qsizetype(found.size()))));
        series = f.first;
        number = f.second;
        return true;
    }

    QByteArray documentJson()
    {
        QJsonArray lines;
        // Builds 1 to 5 lines, each 1 to 3 units of a random plain article, dated today, for a
        // random patient.
        const int count = 1 + int(m_rng.bounded(5));
        for (int i = 0; i < count; ++i)
            lines.append(QJsonObject{{QStringLiteral("Ref"), any(m_articles)}, {QStringLiteral("Cantidad"), 1 + int(m_rng.bounded(3))}});
        return QJsonDocument(QJsonObject{{QStringLiteral("Fecha"), QDate::currentDate().toString(Qt::ISODate)},
                                         {QStringLiteral("Paciente"), any(m_patients)},
                                         {QStringLiteral("lineas"), lines}})
            .toJson(QJsonDocument::Compact);
    }

    // A direct invoice to a clinic or a patient, with 1–5 lines.
    QByteArray directInvoiceJson()
    {
        QJsonArray lines;
        const int count = 1 + int(m_rng.bounded(5));
        for (int i = 0; i < count; ++i)
            lines.append(QJsonObject{{QStringLiteral("REF"), any(m_articles)}, {QStringLiteral("CANTIDAD"), 1 + int(m_rng.bounded(3))}});
        QJsonObject header{{QStringLiteral("SERIE"), m_series},
                           {QStringLiteral("FECHA"), QDate::currentDate().toString(Qt::ISODate)},
                           {QStringLiteral("Codpaciente"), any(m_patients)},
                           {QStringLiteral("lineas"), lines}};
        // When clinics exist, about half of the invoices also name one.
        if (!m_clinics.isEmpty() && m_rng.bounded(2) == 0)
            header.insert(QStringLiteral("Dentista"), m_clinics.at(int(m_rng.bounded(qsizetype(m_clinics.size())))));
        return QJsonDocument(header).toJson(QJsonDocument::Compact);
    }

    // Returns true when the operation was carried out and false when nothing suitable was found.
    // Refusals and errors arrive as exceptions, which runFor sorts and counts.
    bool run(const QString &op)
    {
        QString series;
        double number = 0;
        if (op == QLatin1String("factura_directa")) {
            // Without a series there is nothing to put in SERIE, so the pick is skipped.
            if (m_series.isEmpty())
                return false;
            DirectInvoices::intake(m_db, directInvoiceJson());
            return true;
        }
        if (op == QLatin1String("linea_directa")) {
            // Picks one of the ten newest invoices of type 'D'.
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT \"SERIE\", \"Numfra\" FROM cabfra WHERE \"Tipofra\" = 'D' "
                                                   "ORDER BY \"_id\" DESC LIMIT 10"));
            QList<QPair<QString, double>> found;
            while (q.next())
                found << qMakePair(q.value(0).toString(), q.value(1).toDouble());
            if (found.isEmpty())
                return false;
            const auto &f = found.at(int(m_rng.bounded(qsizetype(found.size()))));
            TableComponent lines(m_db, QStringLiteral("linfra"));
            lines.addCondition(QStringLiteral("SERIE"), TableComponent::Comparison::Equal, f.first);
            lines.addCondition(QStringLiteral("Numfra"), TableComponent::Comparison::Equal, f.second);
            lines.open();
            if (lines.isEmpty())
                return false;
            // Edits the first line of the picked invoice to a quantity of 1 to 4.
            lines.edit();
            try {
                lines.setValue(QStringLiteral("CANTIDAD"), 1 + int(m_rng.bounded(4)));
                DirectInvoices::saveLine(lines);
            } catch (...) {
                // The pending edit is cancelled before the exception goes on to runFor for
                // counting.
                lines.cancel();
                throw;
            }
            return true;
        }
        if (op == QLatin1String("nota")) {
            DocumentIntake::add(m_db, DocumentKind::note(), documentJson());
            return true;
        }
        if (op == QLatin1String("orden")) {
            DocumentIntake::add(m_db, DocumentKind::workOrder(), documentJson());
            return true;
        }
        if (op == QLatin1String("linea")) {
            // Picks a note still marked 'N' that has at least one line.
            if (!pickOpen(QStringLiteral("cabalb"), QStringLiteral("h.\"Marca\" = 'N'"), 1, series, number))
                return false;
            TableComponent lines(m_db, QStringLiteral("linalb"));
            lines.open();
            if (!lines.findKey({series, number, 1.0}))
                return false;
            lines.edit();
            try {
                lines.setValue(QStringLiteral("Cantidad"), 1 + int(m_rng.bounded(4)));
                DocumentLines::save(DocumentKind::note(), lines);
            } catch (...) {
                lines.cancel();
                throw;
            }
            return true;
        }
        if (op == QLatin1String("borrar_linea")) {
            // Never the last line: a note always keeps one.
            if (!pickOpen(QStringLiteral("cabalb"), QStringLiteral("h.\"Marca\" = 'N'"), 2, series, number))
                return false;
            // Takes the highest line number; with at least two lines this is expected above 1, and
            // the guard below checks it.
            const double last = m_db.scalar(QStringLiteral("SELECT max(\"numlin\") FROM linalb WHERE \"Serie\" = ? AND \"Albaran\" = ?"),
                                            {series, number})
                                    .toDouble();
            // The result of remove decides whether the pick counts as done.
            return last > 1 && DocumentLines::remove(DocumentKind::note(), m_db, series, number, last);
        }
        if (op == QLatin1String("cerrar")) {
            if (!pickOpen(QStringLiteral("cabalb"), QStringLiteral("h.\"Marca\" = 'N'"), 1, series, number))
                return false;
            TableComponent notes(m_db, QStringLiteral("cabalb"));
            notes.open();
            // Notes that canClose rejects are skipped, not counted as refused.
            if (!notes.findKey({series, number}) || !DeliveryNotes::canClose(notes.record()))
                return false;
            DeliveryNotes::close(notes, DeliveryNotes::CloseFrom::List);
            return true;
        }
        if (op == QLatin1String("facturar")) {
            // Takes the clinic of the newest closed note not yet invoiced; a missing row reads as
            // 0.
            const double clinic = m_db.scalar(QStringLiteral("SELECT \"Cliente\" FROM cabalb WHERE \"Marca\" = 'S' AND "
                                                             "(\"Factura\" IS NULL OR \"Factura\" = 0) ORDER BY \"_id\" DESC LIMIT 1"))
                                      .toDouble();
            if (clinic == 0 || m_series.isEmpty())
                return false;
            NoteInvoicing::Request request;
            request.series = m_series;
            request.date = QDate::currentDate();
            request.clinic = clinic;
            request.vatForExemptClinic = true;
            // Another workstation may already have invoiced every such note, which leaves the list
            // empty and skips the pick.
            request.notes = NoteInvoicing::invoiceableNotes(m_db, clinic, request.date);
            if (request.notes.isEmpty())
                return false;
            NoteInvoicing::invoice(m_db, request);
            return true;
        }
        if (op == QLatin1String("borrar_factura")) {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT \"SERIE\", \"Numfra\" FROM cabfra WHERE \"Tipofra\" IN ('A', 'D') "
                                                   "ORDER BY \"_id\" DESC LIMIT 10"));
            QList<QPair<QString, double>> found;
            while (q.next())
                found << qMakePair(q.value(0).toString(), q.value(1).toDouble());
            if (found.isEmpty())
                return false;
            const auto &f = found.at(int(m_rng.bounded(qsizetype(found.size()))));
            // Counts as done only when the removal reports Removed; any other result returns
            // false.
            return Invoices::remove(m_db, f.first, f.second, QStringLiteral("soak")) == Invoices::RemoveResult::Removed;
        }
        if (op == QLatin1String("cobrar")) {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT \"_id\", \"Pendiente\" FROM pendiente WHERE \"Pendiente\" > 0 "
                                                   "ORDER BY \"_id\" DESC LIMIT 10"));
            QList<QPair<qint64, double>> found;
            while (q.next())
                found << qMakePair(q.value(0).toLongLong(), q.value(1).toDouble());
            if (found.isEmpty())
                return false;
            const auto &f = found.at(int(m_rng.bounded(qsizetype(found.size()))));
            Collections::Request request;
            request.pending = f.first;
            request.date = QDate::currentDate();
            // A part, or what is left.
            const qint64 owed = qRound64(f.second * 100);
            const qint64 part = m_rng.bounded(3) == 0 ? owed : qMax<qint64>(1, owed * (30 + qint64(m_rng.bounded(60))) / 100);
            request.amount = double(part) / 100.0;
            // The method may be 0.0, which collects with no method.
            request.method = m_methods.at(int(m_rng.bounded(qsizetype(m_methods.size()))));
            Collections::collect(m_db, request, QStringLiteral("soak"));
            return true;
        }
        if (op == QLatin1String("borrar_cobro")) {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT \"Clave\" FROM cobros ORDER BY \"_id\" DESC LIMIT 10"));
            QList<double> keys;
            while (q.next())
                keys << q.value(0).toDouble();
            if (keys.isEmpty())
                return false;
            // Removes one of the ten newest collections, chosen by key.
            Collections::remove(m_db, keys.at(int(m_rng.bounded(qsizetype(keys.size())))), QStringLiteral("soak"));
            return true;
        }
        if (op == QLatin1String("traspasar")) {
            // Picks a work order not marked 'S' that has at least one line.
            if (!pickOpen(QStringLiteral("cabpar"), QStringLiteral("(h.\"Marca\" IS NULL OR h.\"Marca\" <> 'S')"), 1, series, number))
                return false;
            WorkOrders::transfer(m_db, series, number);
            return true;
        }
        // Any other name does nothing.
        return false;
    }

    // One connection used by every operation; main owns it.
    Database &m_db;
    QRandomGenerator m_rng;
    QStringList m_patients;
    QStringList m_articles;
    QString m_series;
    QList<double> m_methods;
    QList<double> m_clinics;
    // Keyed by operation name, so the report lists the operations in name order.
    QMap<QString, Counts> m_counts;
    QStringList m_errors;
};

} // namespace

// Exit code 2 means a usage error, 1 means the company could not be opened or read, and 0 means a
// report was printed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Expects the program name plus home, company code, seconds and seed.
    if (args.size() != 5) {
        std::fputs("uso: molvar_soak_worker CARPETA EMPRESA SEGUNDOS SEMILLA\n", stderr);
        return 2;
    }
    try {
        const Workspace ws = Workspace::fromEnvironment(args.at(1));
        auto db = ws.openCompany(args.at(2));
        Worker worker(*db, args.at(4).toULongLong());
        // Seconds may be fractional: "60.0" gives 60000 ms.
        worker.runFor(qint64(args.at(3).toDouble() * 1000));
        // The whole report goes on one compact line on stdout, flushed before returning.
        const QByteArray line = QJsonDocument(worker.report()).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        return 0;
    } catch (const DatabaseError &e) {
        // Reached only from opening the workspace or company or loading the choices, since runFor
        // catches database errors itself.
        std::fprintf(stderr, "%s %s\n", qPrintable(e.message()), qPrintable(e.detail()));
        return 1;
    }
}
