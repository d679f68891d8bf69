/*
 * Sends pending VERI*FACTU registration records to the agency's SOAP service and stores the
 * agency's answer for each record. send() first claims the submission in a short transaction on
 * the `vfconfig` row: it checks `Proximo`, collects the records that have no `vfenvio` row, and
 * moves `Proximo` ahead by claimSeconds. It then exports the batch, wraps it in a SOAP envelope,
 * posts it through the transport and parses the reply with readAnswer(). The reply decides what
 * happens next: `Proximo` is reset on a network failure, set a default wait ahead on a refusal, or
 * set to the agency's wait while a `vfenvio` row is written for each answered record.
 */
#include "submissionqueue.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "invoiceregistry.h"
#include "record.h"
#include "recordexport.h"
#include "storedrow.h"
#include "submissiontransport.h"
#include "transaction.h"
#include "verifactusettings.h"

#include <QHash>
#include <QSqlQuery>
#include <QXmlStreamReader>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

// Reads the single setting row, the one with Id 1. With forUpdate true, the row is read the way
// lockChain() reads it, and send() relies on this for its claim.
std::optional<Record> setting(Database &db, bool forUpdate = false)
{
    return StoredRow::read(db, QStringLiteral("vfconfig"), {QStringLiteral("Id")}, {1}, forUpdate);
}

// Creating the missing row and updating the field commit together in one transaction, so the
// update always finds its row.
void storeSetting(Database &db, const QString &field, const QVariant &value)
{
    Transaction tx(db);
    if (!setting(db, true))
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (1)").arg(q(QStringLiteral("vfconfig")), q(QStringLiteral("Id"))));
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 1").arg(q(QStringLiteral("vfconfig")), q(field), q(QStringLiteral("Id"))),
            {value});
    tx.commit();
}

// One answered line of the agency's reply.
struct Line
{
    // The reply's NumSerieFactura or NumSerieFacturaAnulada, trimmed. send() matches it against a
    // record's printedNumber.
    QString number;
    // True when TipoOperacion reads Anulacion. Together with number it forms the match key, so an
    // issue and an annulment of the same invoice stay apart.
    bool annulment = false;
    QString state; // Correcto, AceptadoConErrores, Incorrecto
    QString code;
    QString description;
};

struct Answer
{
    // Set when the reply contains RespuestaRegFactuSistemaFacturacion. It is cleared again after
    // an XML error unless a faultstring was read.
    bool understood = false;
    QString fault;
    QString csv;
    // Kept when the reply gives no usable TiempoEsperaEnvio.
    int wait = SubmissionQueue::defaultWaitSeconds;
    QList<Line> lines;
};

// The reply read by local names, whatever its prefixes.
Answer readAnswer(const QByteArray &body)
{
    Answer a;
    QXmlStreamReader xml(body);
    Line line;
    // Tells whether the reader is inside a RespuestaLinea, so per-record fields are read only
    // there and the batch CSV only outside.
    bool inLine = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The local name, so whatever prefixes the reply uses do not change the matching.
        const QStringView name = xml.name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == u"RespuestaRegFactuSistemaFacturacion") {
                a.understood = true;
            } else if (name == u"faultstring") {
                a.fault = xml.readElementText();
            } else if (name == u"CSV" && !inLine) {
                a.csv = xml.readElementText().trimmed();
            } else if (name == u"TiempoEsperaEnvio") {
                bool ok = false;
                const int wait = xml.readElementText().trimmed().toInt(&ok);
                // A negative or non-numeric value keeps the default. For example, "-5" or "abc"
                // leave the wait at 60.
                if (ok && wait >= 0)
                    a.wait = wait;
            } else if (name == u"RespuestaLinea") {
                inLine = true;
                // Reset so that a field missing from this line does not carry the previous line's
                // value.
                line = Line();
            } else if (inLine && (name == u"NumSerieFactura" || name == u"NumSerieFacturaAnulada")) {
                line.number = xml.readElementText().trimmed();
            } else if (inLine && name == u"TipoOperacion") {
                line.annulment = xml.readElementText().trimmed() == QLatin1String("Anulacion");
            } else if (inLine && name == u"EstadoRegistro") {
                line.state = xml.readElementText().trimmed();
            } else if (inLine && name == u"CodigoErrorRegistro") {
                line.code = xml.readElementText().trimmed();
            } else if (inLine && name == u"DescripcionErrorRegistro") {
                line.description = xml.readElementText().trimmed();
            }
        } else if (token == QXmlStreamReader::EndElement && name == u"RespuestaLinea") {
            // The line is appended at its end tag even when some of its fields were absent.
            inLine = false;
            a.lines.append(line);
        }
    }
    // A malformed reply counts as not understood unless a faultstring had already been read.
    if (xml.hasError() && a.fault.isEmpty())
        a.understood = false;
    return a;
}

QByteArray envelope(const QByteArray &document)
{
    QByteArray body = document;
    // The document's own XML declaration does not go inside the envelope.
    if (body.startsWith("<?xml")) {
        // Drops everything up to and including the first "?>". For example, `<?xml
        // version="1.0"?>\n<sum:...` keeps `\n<sum:...`, and trimmed() below removes the newline.
        const qsizetype end = body.indexOf("?>");
        body = body.mid(end + 2);
    }
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                             "<soapenv:Header/><soapenv:Body>")
        + body.trimmed() + QByteArrayLiteral("</soapenv:Body></soapenv:Envelope>\n");
}

// Returns the Numreg of each record with no `vfenvio` row, in ascending Numreg, through an
// anti-join (LEFT JOIN with e IS NULL).
QList<double> pendingPositions(Database &db)
{
    QSqlQuery rows = db.exec(QStringLiteral("SELECT r.%1 FROM %2 r LEFT JOIN %3 e ON e.%1 = r.%1 WHERE e.%1 IS NULL ORDER BY r.%1")
                                 .arg(q(QStringLiteral("Numreg")), q(QStringLiteral("vfregistro")), q(QStringLiteral("vfenvio"))));
    QList<double> out;
    while (rows.next())
        out.append(rows.value(0).toDouble());
    return out;
}

} // namespace

QString SubmissionQueue::Result::text() const
{
    switch (outcome) {
    case Outcome::NothingPending: return QStringLiteral("No hay registros pendientes de envío");
    case Outcome::Waiting:
        return QStringLiteral("La AEAT pide esperar: el próximo envío puede hacerse dentro de %1 s").arg(waitSeconds);
    case Outcome::NetworkDown:
        return QStringLiteral("No se puede conectar con la AEAT (%1): los registros siguen pendientes").arg(message);
    case Outcome::Refused: return QStringLiteral("Envío rechazado por la AEAT: %1").arg(message);
    // Sent leaves the switch and falls through to the summary below.
    case Outcome::Sent: break;
    }
    return QStringLiteral("Enviados %1 registros: %2 aceptados, %3 aceptados con errores, %4 rechazados; quedan %5 pendientes")
        .arg(sent)
        .arg(accepted)
        .arg(acceptedWithErrors)
        .arg(rejected)
        .arg(pendingLeft);
}

QString SubmissionQueue::endpoint(Database &db)
{
    const auto row = setting(db);
    const QString own = row ? row->asString(QStringLiteral("Endpoint")).trimmed() : QString();
    // A non-blank endpoint of its own wins over the `Produccion` switch.
    if (!own.isEmpty())
        return own;
    return VerifactuSettings::production(db) ? productionEndpoint() : testEndpoint();
}

void SubmissionQueue::setEndpoint(Database &db, const QString &endpoint)
{
    // Blank input stores NULL, so endpoint() falls back to the agency's test or production
    // service.
    storeSetting(db, QStringLiteral("Endpoint"), endpoint.trimmed().isEmpty() ? QVariant() : QVariant(endpoint.trimmed()));
}

QString SubmissionQueue::certificateFile(Database &db)
{
    const auto row = setting(db);
    return row ? row->asString(QStringLiteral("Certificado")).trimmed() : QString();
}

void SubmissionQueue::setCertificateFile(Database &db, const QString &file)
{
    // Blank input stores NULL, so certificateFile() then returns an empty string.
    storeSetting(db, QStringLiteral("Certificado"), file.trimmed().isEmpty() ? QVariant() : QVariant(file.trimmed()));
}

QString SubmissionQueue::state(Database &db, double position)
{
    const auto row = StoredRow::read(db, QStringLiteral("vfenvio"), {QStringLiteral("Numreg")}, {position});
    // No `vfenvio` row means pending, "P". The stored states are "A", "E" or "R", as send() writes
    // them.
    return row ? row->asString(QStringLiteral("Estado")).trimmed() : QStringLiteral("P");
}

SubmissionQueue::Result SubmissionQueue::send(Database &db, SubmissionTransport &transport, const QDateTime &now,
                                              int maxRecords)
{
    Result result;
    // Read before the claim's transaction opens and used for the post later.
    const QString url = endpoint(db);
    QList<RegistrationRecord> batch;
    {
        // The claim: one submission at a time, not before the agency's
        // wait; taken in a short transaction of its own.
        Transaction tx(db);
        // Read with forUpdate, so the `Proximo` check and the claim written below rest on the same
        // read of the row.
        const auto row = setting(db, true);
        const QDateTime next = row ? db.dialect()
                                         .fromEngine(FieldType::DateTime, row->value(QStringLiteral("Proximo")))
                                         .toDateTime()
                                   : QDateTime();
        // Too early. For example, a next time of 10:01:00 with now at 10:00:15 gives Waiting with
        // 45 s, and no record is touched.
        if (next.isValid() && next > now) {
            result.outcome = Outcome::Waiting;
            result.waitSeconds = int(now.secsTo(next));
            return result;
        }
        const QList<double> pending = pendingPositions(db);
        // NothingPending is Result's default outcome, so returning here reports it and leaves
        // `Proximo` unchanged.
        if (pending.isEmpty())
            return result;
        // Pending positions are looked up in the exported chain by Numreg converted to a 64-bit
        // integer.
        const QList<RegistrationRecord> chain = InvoiceRegistry::chain(db);
        QHash<qint64, int> byPosition;
        for (int i = 0; i < chain.size(); ++i)
            byPosition.insert(qint64(chain.at(i).position), i);
        // Pending comes in ascending Numreg, so the batch holds the lowest pending positions. For
        // example, 1500 pending with maxRecords 1000 gives a batch of 1000 and pendingLeft 500.
        for (double p : pending) {
            if (batch.size() >= maxRecords)
                break;
            batch.append(chain.at(byPosition.value(qint64(p))));
        }
        result.pendingLeft = int(pending.size() - batch.size());
        // The claim moves `Proximo` claimSeconds ahead, so another send() in that time gets
        // Waiting. It commits before the post, so no transaction stays open during the network
        // call.
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 1")
                    .arg(q(QStringLiteral("vfconfig")), q(QStringLiteral("Proximo")), q(QStringLiteral("Id"))),
                {db.dialect().toEngine(FieldType::DateTime, now.addSecs(claimSeconds))});
        tx.commit();
    }
    // The batch is cut at maxRecords. With the default 1000, which equals
    // RecordExport::maxRecords, documents() yields a single document.
    const QByteArray document = RecordExport::documents(db, batch).value(0);
    const SubmissionTransport::Reply reply = transport.post(url, envelope(document));
    // Replaces the claim with the given next time in a transaction of its own. Both failure paths
    // call it before returning.
    const auto release = [&](const QDateTime &next) {
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 1")
                    .arg(q(QStringLiteral("vfconfig")), q(QStringLiteral("Proximo")), q(QStringLiteral("Id"))),
                {db.dialect().toEngine(FieldType::DateTime, next)});
        tx.commit();
    };
    if (!reply.delivered) {
        // The service was not reached, so the claim is lifted at once (`Proximo` = now) and the
        // whole batch counts as still pending.
        release(now);
        result.outcome = Outcome::NetworkDown;
        result.message = reply.error;
        result.pendingLeft += int(batch.size());
        return result;
    }
    const Answer answer = readAnswer(reply.body);
    // An HTTP error status alone is not a refusal while the answer names records; their answers
    // are still stored.
    if (!answer.understood || (reply.status >= 300 && answer.lines.isEmpty())) {
        // A fault or an answer that names no record: all still pending.
        release(now.addSecs(defaultWaitSeconds));
        result.outcome = Outcome::Refused;
        // Reports the fault text when there is one, else the status alone, for example "HTTP 500".
        result.message = !answer.fault.isEmpty() ? answer.fault.trimmed() : QStringLiteral("HTTP %1").arg(reply.status);
        result.pendingLeft += int(batch.size());
        return result;
    }

    Transaction tx(db);
    // Keys each answered line by "A|" or "N|" plus the number. A duplicate key keeps the last
    // line, and the pointers stay valid because `answer` lives until the return.
    QHash<QString, const Line *> lines;
    for (const Line &line : answer.lines)
        lines.insert((line.annulment ? QStringLiteral("N|") : QStringLiteral("A|")) + line.number, &line);
    const QVariant when = db.dialect().toEngine(FieldType::DateTime, now);
    for (const RegistrationRecord &r : std::as_const(batch)) {
        const bool annulment = r.kind == RegistrationRecord::Kind::Annulment;
        // The number is trimmed because readAnswer() trimmed the reply's numbers.
        const Line *line = lines.value((annulment ? QStringLiteral("N|") : QStringLiteral("A|")) + r.printedNumber.trimmed());
        if (!line) {
            ++result.pendingLeft; // not answered: sent again next time
            continue;
        }
        // Any state other than Correcto or AceptadoConErrores, an empty one included, counts as
        // rejected ("R").
        QString state = QStringLiteral("R");
        if (line->state == QLatin1String("Correcto")) {
            state = QStringLiteral("A");
            ++result.accepted;
        } else if (line->state == QLatin1String("AceptadoConErrores")) {
            state = QStringLiteral("E");
            ++result.acceptedWithErrors;
        } else {
            ++result.rejected;
        }
        // Code, description and CSV are cut to 10, 250 and 30 characters, or stored as NULL when
        // empty. All rows of one answer share the same Fecha and CSV.
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(q(QStringLiteral("vfenvio")), q(QStringLiteral("Numreg")), q(QStringLiteral("Estado")),
                         q(QStringLiteral("Codigo")), q(QStringLiteral("Descripcion")), q(QStringLiteral("Fecha")),
                         q(QStringLiteral("Csv"))),
                {r.position, state, line->code.isEmpty() ? QVariant() : QVariant(line->code.left(10)),
                 line->description.isEmpty() ? QVariant() : QVariant(line->description.left(250)), when,
                 answer.csv.isEmpty() ? QVariant() : QVariant(answer.csv.left(30))});
        ++result.sent;
    }
    db.noteChanged(QStringLiteral("vfenvio"));
    // The agency's wait replaces the claim and commits together with the state rows.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 1")
                .arg(q(QStringLiteral("vfconfig")), q(QStringLiteral("Proximo")), q(QStringLiteral("Id"))),
            {db.dialect().toEngine(FieldType::DateTime, now.addSecs(answer.wait))});
    tx.commit();
    result.outcome = Outcome::Sent;
    result.waitSeconds = answer.wait;
    return result;
}

} // namespace molvar
