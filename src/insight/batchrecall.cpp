#include "batchrecall.h"

#include "databaseerror.h"
#include "dialect.h"
#include "insightvalues.h"
#include "readonlysession.h"
#include "searchindex.h"
#include "textfold.h"

#include <QIODevice>
#include <QSqlQuery>

namespace molvar {

namespace {

QString q(const char *identifier)
{
    return Dialect::quote(QString::fromLatin1(identifier));
}

// LIKE's own characters taken literally.
QString likeEscaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The folded pieces of the upper-cased text that any batch the LIKE
// accepts holds, in order, for the search index to narrow the rows before
// the LIKE decides. upper() of both engines changes ASCII letters only, so
// a batch character whose upper case is an ASCII character or one of the
// letters the folding knows folds as that upper case does; any other
// character (no folded form common to its cases) splits the text, and the
// LIKE alone compares it.
QStringList foldedPieces(const QString &upper)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : upper) {
        if (c.unicode() < 0x80 || TextFold::accented().contains(c)) {
            piece += c;
            continue;
        }
        if (!piece.isEmpty())
            pieces.append(TextFold::fold(piece));
        piece.clear();
    }
    if (!piece.isEmpty())
        pieces.append(TextFold::fold(piece));
    return pieces;
}

// The pieces of at least three characters: what a trigram index can find.
QStringList trigramPieces(const QStringList &pieces)
{
    QStringList out;
    for (const QString &p : pieces) {
        if (p.size() >= 3)
            out.append(p);
    }
    return out;
}

// The pieces, in order, for a LIKE over the folded text with '!' as escape.
QString foldedPattern(const QStringList &pieces)
{
    QString out = QStringLiteral("%");
    for (const QString &p : pieces) {
        for (const QChar c : p) {
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
                out += QLatin1Char('!');
            out += c;
        }
        out += QLatin1Char('%');
    }
    return out;
}

// The pieces as an FTS5 query: each a quoted string the text must contain.
QString matchExpression(const QStringList &pieces)
{
    QStringList terms;
    for (QString p : pieces) {
        p.replace(QLatin1Char('"'), QLatin1String("\"\""));
        terms.append(QLatin1Char('"') + p + QLatin1Char('"'));
    }
    return terms.join(QLatin1Char(' '));
}

struct Part
{
    const char *features;  // caracprote1 | caracprote
    const char *header;
    const char *lines;
    // Header fields: series, number, date, clinic, clinic name, prescriber,
    // prescriber name, patient, patient name; line fields: series, number,
    // line, article, article name.
    const char *hSeries, *hNumber, *hDate, *hClinic, *hClinicName, *hPrescriber, *hPrescriberName, *hPatient,
        *hPatientName;
    const char *lSeries, *lNumber, *lLine, *lArticle, *lArticleName;
    int source;
};

const Part kNotes{"caracprote1", "cabalb", "linalb", "Serie", "Albaran", "Fecha", "Cliente", "Nombre", "Prescriptor",
                  "Nombrepres", "Paciente", "Nompaciente", "Serie", "Albaran", "numlin", "Ref", "Concepto", 0};
const Part kInvoices{"caracprote", "cabfra", "linfra", "SERIE", "Numfra", "FECHA", "Dentista", "Razonsoc", "nprescriptor",
                     "Nomdentista", "Codpaciente", "Paciente", "SERIE", "Numfra", "numlin", "REF", "NOMBRE", 1};

// How the containing search narrows the feature records before its LIKE.
enum class Narrowing { None, TextTable, FoldedLike };

QString select(const Part &p, const BatchRecall::Query &query, Engine engine, Narrowing narrowing, QVariantList &params)
{
    QString sql = QStringLiteral("SELECT %1 AS kind, h.%2, h.%3, h.%4, c.%5, h.%6, h.%7, h.%8, h.%9, h.%10, h.%11")
                      .arg(QString::number(p.source), q(p.hDate), q(p.hSeries), q(p.hNumber), q("nlinea"), q(p.hClinic),
                           q(p.hClinicName), q(p.hPrescriber), q(p.hPrescriberName), q(p.hPatient))
                      .arg(q(p.hPatientName));
    sql += QStringLiteral(", l.%1, l.%2, c.%3, c.%4, c.%5 FROM %6 c JOIN %7 h ON h.%8 = c.%9 AND h.%10 = c.%11")
               .arg(q(p.lArticle), q(p.lArticleName), q("codigo"), q("Descripcion"), q("Lote"), q(p.features), q(p.header),
                    q(p.hSeries), q("Serie"))
               .arg(q(p.hNumber), q("Numfra"));
    sql += QStringLiteral(" LEFT JOIN %1 l ON l.%2 = c.%3 AND l.%4 = c.%5 AND l.%6 = c.%7")
               .arg(q(p.lines), q(p.lSeries), q("Serie"), q(p.lNumber), q("Numfra"), q(p.lLine), q("nlinea"));
    const QString batch = query.batch.trimmed();
    if (query.match == BatchRecall::Match::Exact) {
        // Both texts go through the index; the editors store batches in
        // upper case, a lab may have typed them otherwise before.
        sql += QStringLiteral(" WHERE c.%1 IN (?, ?)").arg(q("Lote"));
        params << batch << batch.toUpper();
    } else {
        // The search index of `Lote` narrows the rows (SQLite: the rows its
        // text table finds; PostgreSQL: the folded LIKE its trigram index
        // serves); the upper-cased LIKE decides, so the rows are those it
        // alone would give.
        const QString upper = batch.toUpper();
        const QStringList pieces = foldedPieces(upper);
        const SearchIndex index{QString::fromLatin1(p.features), {QStringLiteral("Lote")}};
        if (narrowing == Narrowing::TextTable) {
            sql += QStringLiteral(" WHERE c.%1 IN (SELECT rowid FROM %2 WHERE %2 MATCH ?) AND")
                       .arg(Dialect::quote(rowIdColumn()), Dialect::quote(index.sqlName()));
            params << matchExpression(trigramPieces(pieces));
        } else if (narrowing == Narrowing::FoldedLike) {
            sql += QStringLiteral(" WHERE %1 LIKE ? ESCAPE '!' AND").arg(index.foldedExpression(QStringLiteral("c.")));
            params << foldedPattern(pieces);
        } else {
            sql += QStringLiteral(" WHERE");
        }
        sql += QStringLiteral(" upper(c.%1) LIKE ? ESCAPE '\\'").arg(q("Lote"));
        params << QString(QLatin1Char('%') + likeEscaped(upper) + QLatin1Char('%'));
    }
    if (query.material) {
        sql += QStringLiteral(" AND c.%1 = ?").arg(q("codigo"));
        params << *query.material;
    }
    if (query.from.isValid()) {
        sql += QStringLiteral(" AND h.%1 >= ?").arg(q(p.hDate));
        params << InsightValues::dateParameter(engine, query.from);
    }
    if (query.to.isValid()) {
        sql += QStringLiteral(" AND h.%1 <= ?").arg(q(p.hDate));
        params << InsightValues::dateParameter(engine, query.to);
    }
    return sql;
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + quoted + QStringLiteral("\"");
}

} // namespace

void BatchRecall::check(const Query &query)
{
    if (query.batch.trimmed().isEmpty())
        throw DatabaseError(OtherError, noBatchMessage());
    if (query.from.isValid() && query.to.isValid() && query.to < query.from)
        throw DatabaseError(OtherError, badRangeMessage());
}

QList<BatchRecall::Row> BatchRecall::find(ReadOnlySession &session, const Query &query)
{
    check(query);
    Narrowing narrowing = Narrowing::None;
    if (query.match == Match::Containing
        && !trigramPieces(foldedPieces(query.batch.trimmed().toUpper())).isEmpty()) {
        // A company not yet given the indexes (they come with the schema's
        // upgrade; PostgreSQL needs pg_trgm) is still searched, by reading
        // every record.
        const bool pg = session.engine() == Engine::Postgresql;
        QSqlQuery indexes = session.run(
            pg ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                "AND indexname IN (?, ?)")
               : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (?, ?)"),
            {SearchIndex{QStringLiteral("caracprote1"), {QStringLiteral("Lote")}}.sqlName(),
             SearchIndex{QStringLiteral("caracprote"), {QStringLiteral("Lote")}}.sqlName()});
        if (indexes.next() && indexes.value(0).toInt() == 2)
            narrowing = pg ? Narrowing::FoldedLike : Narrowing::TextTable;
        while (indexes.next()) {
        }
        session.checkFinished(indexes);
    }
    QVariantList params;
    const QString sql = select(kNotes, query, session.engine(), narrowing, params) + QStringLiteral(" UNION ALL ")
        + select(kInvoices, query, session.engine(), narrowing, params)
        // clinic, date, kind, series, number, line
        + QStringLiteral(" ORDER BY 6, 2, 1, 3, 4, 5");
    QSqlQuery rows = session.run(sql, params);
    QList<Row> out;
    while (rows.next()) {
        Row r;
        r.source = rows.value(0).toInt() == 0 ? Source::DeliveryNote : Source::DirectInvoice;
        r.date = InsightValues::date(rows.value(1));
        r.series = rows.value(2).toString();
        r.number = rows.value(3).toDouble();
        r.line = rows.value(4).toDouble();
        r.clinic = rows.value(5).toDouble();
        r.clinicName = rows.value(6).toString().trimmed();
        r.prescriber = rows.value(7).toDouble();
        r.prescriberName = rows.value(8).toString().trimmed();
        r.patient = rows.value(9).toString().trimmed();
        r.patientName = rows.value(10).toString().trimmed();
        r.article = rows.value(11).toString().trimmed();
        r.articleName = rows.value(12).toString().trimmed();
        r.material = rows.value(13).toDouble();
        r.materialName = rows.value(14).toString().trimmed();
        r.batch = rows.value(15).toString().trimmed();
        out.append(r);
    }
    session.checkFinished(rows);
    return out;
}

QList<BatchRecall::ClinicGroup> BatchRecall::byClinic(const QList<Row> &rows)
{
    QList<ClinicGroup> groups;
    for (const Row &r : rows) {
        if (groups.isEmpty() || groups.last().clinic != r.clinic) {
            ClinicGroup g;
            g.clinic = r.clinic;
            g.clinicName = r.clinicName;
            groups.append(g);
        }
        groups.last().rows.append(r);
    }
    return groups;
}

QString BatchRecall::summary(qsizetype rows, qsizetype clinics)
{
    return QStringLiteral("Líneas: %1. Clínicas: %2.").arg(rows).arg(clinics);
}

QString BatchRecall::sourceText(Source source)
{
    return source == Source::DeliveryNote ? QStringLiteral("Albarán") : QStringLiteral("Factura");
}

QStringList BatchRecall::columnTitles()
{
    return {QStringLiteral("Clínica"),   QStringLiteral("Nombre clínica"), QStringLiteral("Fecha"),
            QStringLiteral("Documento"), QStringLiteral("Serie"),          QStringLiteral("Número"),
            QStringLiteral("Prescriptor"), QStringLiteral("Paciente"),     QStringLiteral("Nombre paciente"),
            QStringLiteral("Artículo"),  QStringLiteral("Descripción"),    QStringLiteral("Material"),
            QStringLiteral("Descripción material"), QStringLiteral("Lote")};
}

QStringList BatchRecall::cells(const Row &r)
{
    return {InsightValues::code(r.clinic), r.clinicName, r.date.toString(QStringLiteral("dd/MM/yyyy")),
            sourceText(r.source), r.series, InsightValues::code(r.number), r.prescriberName, r.patient,
            r.patientName, r.article, r.articleName, InsightValues::code(r.material), r.materialName, r.batch};
}

bool BatchRecall::writeCsv(const QList<Row> &rows, QIODevice &out)
{
    const auto line = [&out](const QStringList &fields) {
        QStringList escaped;
        for (const QString &f : fields)
            escaped.append(csvField(f));
        const QByteArray bytes = (escaped.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8();
        return out.write(bytes) == bytes.size();
    };
    if (out.write("\xEF\xBB\xBF", 3) != 3 || !line(columnTitles()))
        return false;
    for (const Row &r : rows) {
        QStringList fields = cells(r);
        // Codes with decimals take the decimal comma, as the list exports write numbers.
        for (const int i : {0, 5, 11})
            fields[i].replace(QLatin1Char('.'), QLatin1Char(','));
        if (!line(fields))
            return false;
    }
    return true;
}

} // namespace molvar
