/*
 * Runs a report's data sets against the database and turns each result into a ReportTable. prepare
 * reads a statement, accepts only one that starts with SELECT or WITH, and swaps each ":name" for
 * a placeholder while recording names and offsets; fetch then rebuilds the SQL with the parameter
 * values, widening a list value into one placeholder per element. Result columns with repeated
 * names get numbered suffixes, and a data set naming a component gets amount columns worked out
 * row by row by CalculatedFields.
 */
#include "reportquery.h"

#include "calculatedfields.h"
#include "calculationerror.h"
#include "componentcatalog.h"
#include "readonlysession.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reporterror.h"
#include "reporttable.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace molvar {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

[[noreturn]] void refuseStatement()
{
    throw ReportError(QStringLiteral("Sólo se admiten consultas de lectura en un informe: una sola sentencia "
                                     "que empiece por SELECT o WITH"));
}

} // namespace

ReportQuery::Statement ReportQuery::prepare(const QString &sql)
{
    Statement st;
    const QString &s = sql;
    qsizetype i = 0;
    const auto skipBlanksAndComments = [&]() {
        for (;;) {
            while (i < s.size() && s.at(i).isSpace())
                ++i;
            if (QStringView(s).mid(i).startsWith(QLatin1String("--"))) {
                const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
                i = end < 0 ? s.size() : end + 1;
            } else if (QStringView(s).mid(i).startsWith(QLatin1String("/*"))) {
                const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
                i = end < 0 ? s.size() : end + 2;
            } else {
                return;
            }
        }
    };
    skipBlanksAndComments();
    qsizetype wordEnd = i;
    while (wordEnd < s.size() && s.at(wordEnd).isLetter())
        ++wordEnd;
    const QString keyword = s.mid(i, wordEnd - i).toUpper();
    // The first word is compared upper-cased, so "select" passes, while "SELECTX" is refused
    // because letters run on into the word.
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH"))
        refuseStatement();

    QString out;
    out.reserve(s.size());
    out += s.mid(i, wordEnd - i);
    i = wordEnd;
    while (i < s.size()) {
        const QChar c = s.at(i);
        // Quoted text is copied whole, so ':' or ';' inside it is left alone: in 'O''Brien' the
        // doubled quote keeps the scan inside the string.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or name, a doubled quote standing for itself.
            qsizetype j = i + 1;
            for (;;) {
                if (j >= s.size())
                    throw ReportError(QStringLiteral("Consulta incompleta: falta una comilla de cierre"));
                if (s.at(j) == c) {
                    if (j + 1 < s.size() && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += s.mid(i, j + 1 - i);
            i = j + 1;
        } else if (QStringView(s).mid(i).startsWith(QLatin1String("--"))
                   || QStringView(s).mid(i).startsWith(QLatin1String("/*"))) {
            // A comment becomes one space, so words on either side of it stay apart.
            skipBlanksAndComments();
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char(':') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char(':')) {
            out += QLatin1String("::"); // a cast, not a parameter
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < s.size() && (s.at(i + 1).isLetter() || s.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < s.size() && isNameChar(s.at(j)))
                ++j;
            st.parameters.append(s.mid(i + 1, j - i - 1));
            st.positions.append(out.size());
            out += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            // Positional parameters have no name to be bound by.
            throw ReportError(QStringLiteral("Los parámetros de un informe se escriben «:nombre»"));
        } else if (c == QLatin1Char(';')) {
            // A semicolon may only be followed by blanks and comments; any further text counts as
            // a second statement.
            ++i;
            skipBlanksAndComments();
            if (i < s.size())
                refuseStatement();
        } else {
            out += c;
            ++i;
        }
    }
    qsizetype lead = 0;
    while (lead < out.size() && out.at(lead).isSpace())
        ++lead;
    for (qsizetype &position : st.positions)
        position -= lead;
    st.sql = out.trimmed();
    return st;
}

// Adds the component's calculated amount columns to the table and fills them row by row. Input
// columns are looked up by the names CalculatedFields gives for the component's totals kind; in
// Values, the slots after the inputs hold the amounts, which is why they are read from index first
// on.
void ReportQuery::addCalculated(ReportTable &table, const QString &component)
{
    const ComponentDef *def = ComponentCatalog::instance().component(component);
    if (!def || def->totals == TotalsKind::None)
        throw ReportError(QStringLiteral("«%1» no es un componente con campos calculados").arg(component));
    const TotalsKind kind = def->totals;
    const QStringList &inputs = CalculatedFields::inputNames(kind);
    const QStringList &amounts = CalculatedFields::amountNames(kind);
    QList<int> inputColumns;
    for (const QString &name : inputs)
        inputColumns.append(table.column(name));
    QList<int> amountColumns;
    for (const QString &name : amounts)
        amountColumns.append(table.addColumn(name));
    const int regime = CalculatedFields::readsRegime(kind) ? table.column(QStringLiteral("cliiva")) : -1;
    const qsizetype first = inputs.size();

    for (qsizetype r = 0; r < table.rowCount(); ++r) {
        CalculatedFields::Values values;
        for (qsizetype i = 0; i < inputColumns.size(); ++i) {
            const QVariant v = table.value(r, inputColumns.at(i));
            // A null input leaves its slot empty rather than zero.
            if (!v.isNull())
                values.slot[i] = v.toDouble();
        }
        if (regime >= 0)
            values.regime = table.value(r, regime).toString();
        try {
            CalculatedFields::compute(kind, values);
        } catch (const CalculationError &) {
            // The amounts worked out before the failing step stand; the
            // others stay empty, as a grid shows them.
        }
        for (qsizetype a = 0; a < amountColumns.size(); ++a) {
            const auto &slot = values.slot[first + a];
            // An amount with no value is stored as a null QVariant.
            table.setValue(r, amountColumns.at(a), slot ? QVariant(*slot) : QVariant());
        }
    }
}

// For each data set, the named parameters are spliced back in order as placeholders, values are
// bound in the same order, and every row is read into a new table stored under the data set's
// name.
ReportData ReportQuery::fetch(ReadOnlySession &session, const ReportDefinition &definition,
                              const QVariantHash &parameters)
{
    QHash<QString, QVariant> byName;
    // Keys are lower-cased so ":Fecha" in a query finds a parameter given as "fecha".
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        byName.insert(it.key().toLower(), it.value());

    ReportData data;
    for (const ReportDataSet &ds : definition.dataSets) {
        const Statement st = prepare(ds.sql);
        QVariantList values;
        QString sql;
        qsizetype copied = 0;
        for (qsizetype p = 0; p < st.parameters.size(); ++p) {
            const QString &name = st.parameters.at(p);
            const auto it = byName.constFind(name.toLower());
            if (it == byName.cend())
                throw ReportError(QStringLiteral("La consulta «%1» usa el parámetro «%2», que no tiene valor").arg(ds.name, name));
            const qsizetype at = st.positions.at(p);
            sql += QStringView(st.sql).mid(copied, at - copied);
            // copied moves past the '?' just handled, so the next slice starts right after it.
            copied = at + 1;
            // A list widens its one placeholder: "IN (?)" with ["A", "B"] becomes "IN (?, ?)" and
            // binds A then B.
            if (it->typeId() == QMetaType::QStringList || it->typeId() == QMetaType::QVariantList) {
                const QVariantList list = it->toList();
                if (list.isEmpty())
                    throw ReportError(QStringLiteral("El parámetro «%1» no tiene ningún valor").arg(name));
                for (qsizetype k = 0; k < list.size(); ++k) {
                    sql += k == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
                    values.append(list.at(k));
                }
            } else {
                sql += QLatin1Char('?');
                values.append(*it);
            }
        }
        sql += QStringView(st.sql).mid(copied);
        QSqlQuery query = session.run(sql, values);
        const QSqlRecord record = query.record();
        QStringList columns;
        for (int i = 0; i < record.count(); ++i) {
            // Two columns of one name (a.codigo, b.codigo) stay apart.
            QString name = record.fieldName(i);
            // Retries with growing suffixes until the name is free, ignoring case: codigo, codigo
            // becomes codigo, codigo_2.
            for (int n = 2; columns.contains(name, Qt::CaseInsensitive); ++n)
                name = record.fieldName(i) + QLatin1Char('_') + QString::number(n);
            columns.append(name);
        }
        ReportTable table(columns);
        const int count = record.count();
        while (query.next()) {
            QVariantList row;
            row.reserve(count);
            for (int i = 0; i < count; ++i)
                row.append(query.value(i));
            table.appendRow(std::move(row));
        }
        // Called once every row has been read, before any calculated columns are added.
        session.checkFinished(query);
        if (!ds.calculated.isEmpty())
            addCalculated(table, ds.calculated);
        data.setTable(ds.name, std::move(table));
    }
    return data;
}

} // namespace molvar
