/*
 * Turns registration records into XML documents for submission. select() filters the chain by
 * invoice date. documents() splits the records into batches of at most maxRecords, each written as
 * one RegFactuSistemaFacturacion document whose header names the issuer of the batch's first
 * record. Each record becomes a RegistroAlta or RegistroAnulacion through issueOf() or
 * annulmentOf(), which share chainOf() and softwareOf(). The invoices a rectifying invoice
 * corrects come from `vfrectif`, read once per documents() call. Fields that are also
 * fingerprinted go through Fingerprint's formatters and trimming, so the XML shows the same
 * strings the fingerprint hashed.
 */
#include "recordexport.h"

#include "database.h"
#include "dialect.h"
#include "fingerprint.h"
#include "invoiceregistry.h"
#include "verifactusettings.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QXmlStreamWriter>

#include <algorithm>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

struct Rectified
{
    // One invoice named by a rectifying invoice: its series, number, date and kind, plus the base
    // and quota being rectified.
    QString series;
    double number = 0;
    QDate date;
    QString kind;
    double base = 0;
    double quota = 0;
};

// The invoices each rectifying invoice names, by "series|number".
QHash<QString, QList<Rectified>> rectifiedInvoices(Database &db)
{
    QHash<QString, QList<Rectified>> out;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 ORDER BY %1, %2, %10")
                                 .arg(q(QStringLiteral("Serie")), q(QStringLiteral("Numfra")), q(QStringLiteral("Serieorig")),
                                      q(QStringLiteral("Numorig")), q(QStringLiteral("Fechaorig")),
                                      q(QStringLiteral("Tiporect")), q(QStringLiteral("Baserect")),
                                      q(QStringLiteral("Cuotarect")), q(QStringLiteral("vfrectif")),
                                      q(QStringLiteral("Linea"))));
    while (rows.next()) {
        Rectified r;
        r.series = rows.value(2).toString().trimmed();
        r.number = rows.value(3).toDouble();
        r.date = db.dialect().fromEngine(FieldType::Date, rows.value(4)).toDate();
        r.kind = rows.value(5).toString().trimmed();
        r.base = rows.value(6).toDouble();
        r.quota = rows.value(7).toDouble();
        // The key is the rectifying invoice's trimmed series and its number without decimals, for
        // example "R|15". documents() builds the same key from a record; the remaining columns
        // describe the rectified invoice.
        out[rows.value(0).toString().trimmed() + QLatin1Char('|') + QString::number(rows.value(1).toDouble(), 'f', 0)]
            .append(r);
    }
    return out;
}

class Writer
{
public:
    // Auto-formatting indents the output; text() and info() always write in the info namespace.
    explicit Writer(QByteArray *out) : m_xml(out) { m_xml.setAutoFormatting(true); }

    void start(const QString &ns, const QString &name) { m_xml.writeStartElement(ns, name); }
    void end() { m_xml.writeEndElement(); }
    void text(const QString &name, const QString &value) { m_xml.writeTextElement(RecordExport::infoNamespace(), name, value); }
    void info(const QString &name) { start(RecordExport::infoNamespace(), name); }
    QXmlStreamWriter &xml() { return m_xml; }

private:
    QXmlStreamWriter m_xml;
};

void chainOf(Writer &w, const RegistrationRecord &r)
{
    w.info(QStringLiteral("Encadenamiento"));
    // A record with a blank previous fingerprint is marked as the chain's first; otherwise the
    // previous record's identity and fingerprint are repeated.
    if (r.previousFingerprint.trimmed().isEmpty()) {
        w.text(QStringLiteral("PrimerRegistro"), QStringLiteral("S"));
    } else {
        w.info(QStringLiteral("RegistroAnterior"));
        w.text(QStringLiteral("IDEmisorFactura"), r.previousNif.trimmed());
        w.text(QStringLiteral("NumSerieFactura"), r.previousNumber.trimmed());
        w.text(QStringLiteral("FechaExpedicionFactura"), Fingerprint::date(r.previousDate));
        w.text(QStringLiteral("Huella"), r.previousFingerprint.trimmed());
        w.end();
    }
    w.end();
}

void softwareOf(Writer &w, const RegistrationRecord &r, const RecordExport::Software &s)
{
    w.info(QStringLiteral("SistemaInformatico"));
    // left() caps the lengths: names at 120 characters, system name at 30, id at 2, version at 50
    // and installation at 100.
    w.text(QStringLiteral("NombreRazon"), r.name.trimmed().left(120));
    w.text(QStringLiteral("NIF"), r.nif.trimmed());
    w.text(QStringLiteral("NombreSistemaInformatico"), s.name.left(30));
    w.text(QStringLiteral("IdSistemaInformatico"), s.id.left(2));
    w.text(QStringLiteral("Version"), s.version.left(50));
    w.text(QStringLiteral("NumeroInstalacion"), s.installation.left(100));
    w.text(QStringLiteral("TipoUsoPosibleSoloVerifactu"), QStringLiteral("S"));
    w.text(QStringLiteral("TipoUsoPosibleMultiOT"), QStringLiteral("N"));
    w.text(QStringLiteral("IndicadorMultiplesOT"), QStringLiteral("N"));
    w.end();
}

QString rate(double value)
{
    // Rates print with two decimals: 21 gives "21.00".
    return QString::number(value, 'f', 2);
}

void issueOf(Writer &w, const RegistrationRecord &r, const QList<Rectified> &rectified, const RecordExport::Software &s)
{
    w.info(QStringLiteral("RegistroAlta"));
    w.text(QStringLiteral("IDVersion"), QStringLiteral("1.0"));
    w.info(QStringLiteral("IDFactura"));
    w.text(QStringLiteral("IDEmisorFactura"), r.nif.trimmed());
    w.text(QStringLiteral("NumSerieFactura"), r.printedNumber.trimmed());
    w.text(QStringLiteral("FechaExpedicionFactura"), Fingerprint::date(r.date));
    w.end();
    w.text(QStringLiteral("NombreRazonEmisor"), r.name.trimmed().left(120));
    w.text(QStringLiteral("TipoFactura"), r.invoiceType.trimmed());
    // Only R types carry rectification details, and the list of rectified invoices is written only
    // when `vfrectif` has rows for the invoice.
    if (r.invoiceType.startsWith(QLatin1Char('R'))) {
        w.text(QStringLiteral("TipoRectificativa"), r.rectifyingKind.trimmed());
        if (!rectified.isEmpty()) {
            w.info(QStringLiteral("FacturasRectificadas"));
            for (const Rectified &f : rectified) {
                w.info(QStringLiteral("IDFacturaRectificada"));
                w.text(QStringLiteral("IDEmisorFactura"), r.nif.trimmed());
                w.text(QStringLiteral("NumSerieFactura"), InvoiceRegistry::printedNumber(f.series, f.number));
                w.text(QStringLiteral("FechaExpedicionFactura"), Fingerprint::date(f.date));
                w.end();
            }
            w.end();
        }
        // For substitution ("S") the rectified bases and quotas are summed over the named
        // invoices; with none, both print "0.00".
        if (r.rectifyingKind.trimmed() == QLatin1String("S")) {
            double base = 0;
            double quota = 0;
            for (const Rectified &f : rectified) {
                base += f.base;
                quota += f.quota;
            }
            w.info(QStringLiteral("ImporteRectificacion"));
            w.text(QStringLiteral("BaseRectificada"), Fingerprint::amount(base));
            w.text(QStringLiteral("CuotaRectificada"), Fingerprint::amount(quota));
            w.end();
        }
    }
    w.text(QStringLiteral("DescripcionOperacion"), r.description.trimmed().left(500));
    // The recipient is written only when its trimmed NIF has exactly 9 characters; otherwise the
    // record has no Destinatarios.
    if (r.recipientNif.trimmed().size() == 9) {
        w.info(QStringLiteral("Destinatarios"));
        w.info(QStringLiteral("IDDestinatario"));
        w.text(QStringLiteral("NombreRazon"), r.recipientName.trimmed().left(120));
        w.text(QStringLiteral("NIF"), r.recipientNif.trimmed());
        w.end();
        w.end();
    }
    w.info(QStringLiteral("Desglose"));
    for (const RegistrationRecord::Line &line : r.lines) {
        w.info(QStringLiteral("DetalleDesglose"));
        w.text(QStringLiteral("Impuesto"), QStringLiteral("01"));
        // A blank regime falls back to "01".
        w.text(QStringLiteral("ClaveRegimen"), r.regime.trimmed().isEmpty() ? QStringLiteral("01") : r.regime.trimmed());
        // Subject lines write qualification, rate, base and quota; exempt lines write only the
        // exemption cause and the base.
        if (line.exemption.trimmed().isEmpty()) {
            w.text(QStringLiteral("CalificacionOperacion"), line.qualification.trimmed());
            w.text(QStringLiteral("TipoImpositivo"), rate(line.rate));
            w.text(QStringLiteral("BaseImponibleOimporteNoSujeto"), Fingerprint::amount(line.base));
            w.text(QStringLiteral("CuotaRepercutida"), Fingerprint::amount(line.quota));
        } else {
            w.text(QStringLiteral("OperacionExenta"), line.exemption.trimmed());
            w.text(QStringLiteral("BaseImponibleOimporteNoSujeto"), Fingerprint::amount(line.base));
        }
        w.end();
    }
    w.end();
    w.text(QStringLiteral("CuotaTotal"), Fingerprint::amount(r.totalQuota));
    w.text(QStringLiteral("ImporteTotal"), Fingerprint::amount(r.totalAmount));
    chainOf(w, r);
    softwareOf(w, r, s);
    w.text(QStringLiteral("FechaHoraHusoGenRegistro"), r.generated.trimmed());
    w.text(QStringLiteral("TipoHuella"), QStringLiteral("01"));
    w.text(QStringLiteral("Huella"), r.fingerprint.trimmed());
    w.end();
}

void annulmentOf(Writer &w, const RegistrationRecord &r, const RecordExport::Software &s)
{
    w.info(QStringLiteral("RegistroAnulacion"));
    w.text(QStringLiteral("IDVersion"), QStringLiteral("1.0"));
    w.info(QStringLiteral("IDFactura"));
    w.text(QStringLiteral("IDEmisorFacturaAnulada"), r.nif.trimmed());
    w.text(QStringLiteral("NumSerieFacturaAnulada"), r.printedNumber.trimmed());
    w.text(QStringLiteral("FechaExpedicionFacturaAnulada"), Fingerprint::date(r.date));
    w.end();
    chainOf(w, r);
    softwareOf(w, r, s);
    w.text(QStringLiteral("FechaHoraHusoGenRegistro"), r.generated.trimmed());
    w.text(QStringLiteral("TipoHuella"), QStringLiteral("01"));
    w.text(QStringLiteral("Huella"), r.fingerprint.trimmed());
    w.end();
}

} // namespace

QList<RegistrationRecord> RecordExport::select(Database &db, const QDate &from, const QDate &to)
{
    QList<RegistrationRecord> out;
    for (const RegistrationRecord &r : InvoiceRegistry::chain(db)) {
        // An invalid bound means no limit, and both bounds are inclusive. The filter is on the
        // invoice date, not the generation stamp, and chain order is kept.
        if ((!from.isValid() || r.date >= from) && (!to.isValid() || r.date <= to))
            out.append(r);
    }
    return out;
}

QList<QByteArray> RecordExport::documents(Database &db, const QList<RegistrationRecord> &records)
{
    // Uses a default-constructed Software description.
    return documents(db, records, Software());
}

QList<QByteArray> RecordExport::documents(Database &db, const QList<RegistrationRecord> &records, const Software &software)
{
    const QHash<QString, QList<Rectified>> rectified = rectifiedInvoices(db);
    QList<QByteArray> out;
    // Batches start every maxRecords records: 2×maxRecords+1 records give three documents, the
    // last holding one. An empty list gives no documents, so records.at(start) is reached only
    // with a record present.
    for (qsizetype start = 0; start < records.size(); start += maxRecords) {
        QByteArray bytes;
        Writer w(&bytes);
        QXmlStreamWriter &xml = w.xml();
        xml.writeStartDocument();
        xml.writeNamespace(lrNamespace(), QStringLiteral("sum"));
        xml.writeNamespace(infoNamespace(), QStringLiteral("sum1"));
        w.start(lrNamespace(), QStringLiteral("RegFactuSistemaFacturacion"));
        w.start(lrNamespace(), QStringLiteral("Cabecera"));
        w.info(QStringLiteral("ObligadoEmision"));
        // The whole batch's header takes the issuer from its first record.
        const RegistrationRecord &first = records.at(start);
        w.text(QStringLiteral("NombreRazon"), first.name.trimmed().left(120));
        w.text(QStringLiteral("NIF"), first.nif.trimmed());
        w.end();
        w.end();
        for (qsizetype i = start; i < std::min(records.size(), start + maxRecords); ++i) {
            const RegistrationRecord &r = records.at(i);
            w.start(lrNamespace(), QStringLiteral("RegistroFactura"));
            if (r.kind == RegistrationRecord::Kind::Annulment)
                annulmentOf(w, r, software);
            else
                issueOf(w, r, rectified.value(r.series.trimmed() + QLatin1Char('|') + QString::number(r.number, 'f', 0)),
                        software);
            w.end();
        }
        w.end();
        xml.writeEndDocument();
        out.append(bytes);
    }
    return out;
}

} // namespace molvar
