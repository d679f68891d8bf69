/*
 * Reads query results row by row straight from SQLite or libpq, behind a small Source interface
 * chosen from the Qt connection's native handle. RowScan wraps the source: each next() steps it,
 * resolves lookup cells from preloaded values, then either computes the totals family from cell
 * doubles or fills the Record and runs the view's calculation. Cells are counted from 0 but are
 * engine columns 1 onward, because column 0 is the row identity. In totals mode each next() marks
 * the Record stale, and record() rebuilds it from the same slots only when asked.
 */
#include "rowscan.h"

#include "calculationerror.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

namespace molvar {

// The per-engine cursor: next() moves to a row, and the readers take engine column numbers, where
// 0 is the row identity. The default readText and readNumber ask isNull and then read, which costs
// two calls into the engine; SqliteSource overrides both so that each takes one.
class RowScan::Source
{
public:
    virtual ~Source() = default;
    virtual bool next() = 0;
    virtual bool isNull(int c) const = 0;
    virtual double number(int c) const = 0;
    virtual qint64 integer(int c) const = 0;
    virtual QByteArrayView text(int c) const = 0;
    virtual bool readText(int c, QByteArrayView &out) const
    {
        if (isNull(c))
            return false;
        out = text(c);
        return true;
    }
    // Bounds the work of the statement (see RowScan::setWorkBudget); false
    // where the engine cannot.
    virtual bool setWorkBudget(int) { return false; }
    virtual bool overBudget() const { return false; }
    virtual bool readNumber(int c, double &out) const
    {
        if (isNull(c))
            return false;
        out = number(c);
        return true;
    }
    // The value as the Qt driver would have given it, before the dialect.
    virtual QVariant raw(int c, FieldType type) const = 0;
    // A number cell as a key: false when it is empty or holds no number
    // (a text the column's affinity could not convert), which equals no key.
    virtual bool readKey(int c, double &out) const { return readNumber(c, out); }
};

namespace {

// Throws with the engine's message as the short text, and with the message plus the SQL as the
// detail.
[[noreturn]] void failed(const QString &text, const QString &sql)
{
    throw DatabaseError(OtherError, text, text + QStringLiteral(" [") + sql + QLatin1Char(']'));
}

} // namespace

// ------------------------------------------------------------------ SQLite --

class RowScan::SqliteSource final : public Source
{
public:
    // Prepares the statement and binds params by position, since SQLite counts placeholders from
    // 1. Doubles bind as REAL, integer and boolean types as 64-bit integers, byte arrays as BLOB,
    // and anything else as UTF-8 text through QVariant::toString. An invalid or null QVariant
    // binds NULL. SQLITE_TRANSIENT makes SQLite copy the temporary buffers before they go out of
    // scope.
    SqliteSource(sqlite3 *db, const QString &sql, const QVariantList &params)
        : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            failed(QString::fromUtf8(sqlite3_errmsg(db)), sql);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &v = params.at(i);
            int rc = SQLITE_OK;
            if (!v.isValid() || v.isNull()) {
                rc = sqlite3_bind_null(m_stmt, i + 1);
            } else {
                switch (v.typeId()) {
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                    break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::Bool:
                    rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = sqlite3_bind_blob(m_stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray s = v.toString().toUtf8();
                    rc = sqlite3_bind_text(m_stmt, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK)
                failed(QString::fromUtf8(sqlite3_errmsg(db)), sql);
        }
        m_sql = sql;
    }
    // The progress handler is removed only when setWorkBudget installed one; the statement is then
    // finalized.
    ~SqliteSource() override
    {
        if (m_budget > 0)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        sqlite3_finalize(m_stmt);
    }

    // The engine calls back every kOpsPerCall virtual-machine steps of this
    // connection while the scan steps; past the budget the statement is
    // interrupted and the scan ends as over budget.
    static constexpr int kOpsPerCall = 1000;
    // Turns steps into a count of handler calls, at least 1: 250000 steps give 250 calls of 1000
    // steps each, and 500 steps give 1 call. The handler is installed on the whole connection,
    // with this source as its context.
    bool setWorkBudget(int steps) override
    {
        m_budget = std::max(1, steps / kOpsPerCall);
        m_calls = 0;
        sqlite3_progress_handler(m_db, kOpsPerCall, &SqliteSource::progress, this);
        return true;
    }
    bool overBudget() const override { return m_over; }
    sqlite3_stmt *statement() const { return m_stmt; }

    // SQLITE_ROW means a row is ready. Any other result ends the stepping, so the budget handler
    // is removed here already. An interrupt raised by this scan's own budget (m_over) resets the
    // statement and ends the scan without an error; every other code is thrown together with the
    // SQL.
    bool next() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (m_budget > 0)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        if (rc == SQLITE_DONE)
            return false;
        if (rc == SQLITE_INTERRUPT && m_over) {
            sqlite3_reset(m_stmt);
            return false;
        }
        failed(QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql);
    }
    bool isNull(int c) const override { return sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }
    double number(int c) const override { return sqlite3_column_double(m_stmt, c); }
    qint64 integer(int c) const override { return sqlite3_column_int64(m_stmt, c); }
    // The view points into SQLite's own buffer for the current row, so it is valid only until the
    // statement steps again.
    QByteArrayView text(int c) const override
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
        return p ? QByteArrayView(p, sqlite3_column_bytes(m_stmt, c)) : QByteArrayView();
    }
    // One call into the statement per cell: the value's type and contents
    // are then read from the value itself (the scan's connection is used by
    // one thread at a time).
    bool readText(int c, QByteArrayView &out) const override
    {
        sqlite3_value *v = sqlite3_column_value(m_stmt, c);
        if (sqlite3_value_type(v) == SQLITE_NULL)
            return false;
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        out = p ? QByteArrayView(p, sqlite3_value_bytes(v)) : QByteArrayView();
        return true;
    }
    bool readNumber(int c, double &out) const override
    {
        sqlite3_value *v = sqlite3_column_value(m_stmt, c);
        if (sqlite3_value_type(v) == SQLITE_NULL)
            return false;
        out = sqlite3_value_double(v);
        return true;
    }
    // Only INTEGER and REAL cells count as keys. A NULL, a text or a blob gives no key, unlike
    // readNumber, which would convert a text to a number.
    bool readKey(int c, double &out) const override
    {
        sqlite3_value *v = sqlite3_column_value(m_stmt, c);
        const int type = sqlite3_value_type(v);
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
            return false;
        out = sqlite3_value_double(v);
        return true;
    }
    // Picks the QVariant by the cell's storage class, not by the field type: integers become
    // qlonglong, reals become double, blobs become QByteArray, and text becomes QString.
    QVariant raw(int c, FieldType) const override
    {
        switch (sqlite3_column_type(m_stmt, c)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(m_stmt, c));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, c);
        case SQLITE_BLOB: {
            const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, c));
            return QByteArray(p, sqlite3_column_bytes(m_stmt, c));
        }
        default: {
            const QByteArrayView t = text(c);
            return QString::fromUtf8(t.data(), t.size());
        }
        }
    }

private:
    // SQLite calls this every kOpsPerCall steps, and a non-zero return interrupts the running
    // statement. The first m_budget calls pass; the next one sets m_over, so that next() can tell
    // this interrupt from any other.
    static int progress(void *self)
    {
        auto *source = static_cast<SqliteSource *>(self);
        if (++source->m_calls <= source->m_budget)
            return 0;
        source->m_over = true;
        return 1;
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    int m_budget = 0; // progress calls allowed; 0: unbounded
    int m_calls = 0;
    bool m_over = false;
};

// -------------------------------------------------------------- PostgreSQL --

namespace {

// '?' placeholders as $1, $2, …, outside quoted literals and identifiers.
QByteArray numbered(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    // A quote opens a literal, and the same character closes it. A doubled quote inside closes and
    // reopens it, which leaves the state right. For example, "a = ? AND b = '?'" becomes "a = $1
    // AND b = '?'".
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out.append(c);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.append(c);
        } else if (c == QLatin1Char('?')) {
            // ++n numbers the placeholders from 1 in the order they appear, which is the order of
            // params.
            out.append(QLatin1Char('$') + QString::number(++n));
        } else {
            out.append(c);
        }
    }
    return out.toUtf8();
}

// Text forms of the values for PostgreSQL's text input: doubles with 17 significant digits so that
// they read back unchanged, booleans as t/f, dates and times in ISO form, and byte arrays in bytea
// hex form behind a \x prefix.
QByteArray pgText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QByteArray:
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    default:
        return v.toString().toUtf8();
    }
}

} // namespace

class RowScan::PostgresSource final : public Source
{
public:
    // Params are sent as text with no type OIDs, so the server infers their types; a null param is
    // a null pointer. The texts list owns the bytes that values points into and keeps them alive
    // until PQsendQueryParams has sent them.
    PostgresSource(PGconn *conn, const QString &sql, const QVariantList &params)
        : m_conn(conn)
        , m_sql(sql)
    {
        QList<QByteArray> texts;
        std::vector<const char *> values;
        texts.reserve(params.size());
        for (const QVariant &v : params) {
            if (!v.isValid() || v.isNull()) {
                texts.append(QByteArray());
                values.push_back(nullptr);
            } else {
                texts.append(pgText(v));
                values.push_back(texts.last().constData());
            }
        }
        // The Qt driver reads forward-only results row by row and drops what
        // a finished query left unread only when it runs the next statement:
        // drop it now, so that the connection is idle for this one.
        while (PGresult *left = PQgetResult(conn))
            PQclear(left);
        const QByteArray text = numbered(sql);
        if (!PQsendQueryParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0))
            failed(QString::fromUtf8(PQerrorMessage(conn)), sql);
        // Set right after sending and before the first PQgetResult. Each row then arrives as its
        // own PGRES_SINGLE_TUPLE result, so the whole result set is never held at once.
        PQsetSingleRowMode(conn);
    }
    // Frees the current row. If the end was not reached, PQcancel asks the server to stop the
    // query. In both cases the remaining results are drained, so that the connection is idle for
    // the next statement.
    ~PostgresSource() override
    {
        PQclear(m_row);
        if (!m_done) {
            // Stopped early: ask the server to stop and drop what remains.
            if (PGcancel *cancel = PQgetCancel(m_conn)) {
                char err[256];
                PQcancel(cancel, err, sizeof err);
                PQfreeCancel(cancel);
            }
        }
        while (PGresult *r = PQgetResult(m_conn))
            PQclear(r);
    }

    // Each call frees the previous row first, so a view from text() lasts only until the next
    // call. PGRES_SINGLE_TUPLE is a row. PGRES_TUPLES_OK is the final empty result of a
    // single-row-mode query. Any other status is an error, thrown after the remaining results are
    // drained.
    bool next() override
    {
        PQclear(m_row);
        m_row = nullptr;
        if (m_done)
            return false;
        PGresult *r = PQgetResult(m_conn);
        if (!r) {
            m_done = true;
            return false;
        }
        switch (PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE:
            m_row = r;
            return true;
        case PGRES_TUPLES_OK:
            PQclear(r);
            m_done = true;
            while (PGresult *rest = PQgetResult(m_conn))
                PQclear(rest);
            return false;
        default: {
            const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
            m_done = true;
            while (PGresult *rest = PQgetResult(m_conn))
                PQclear(rest);
            failed(message, m_sql);
        }
        }
    }
    bool isNull(int c) const override { return PQgetisnull(m_row, 0, c); }
    // libpq gives every value as text. "t" and "f" read as 1 and 0; everything else goes through
    // strtod, so "12.50" gives 12.5, and a text with no leading number gives 0.
    double number(int c) const override
    {
        if (PQgetisnull(m_row, 0, c))
            return 0;
        const char *p = PQgetvalue(m_row, 0, c);
        if (p[0] == 't' && p[1] == 0)
            return 1;
        if (p[0] == 'f' && p[1] == 0)
            return 0;
        return std::strtod(p, nullptr);
    }
    qint64 integer(int c) const override
    {
        return PQgetisnull(m_row, 0, c) ? 0 : std::strtoll(PQgetvalue(m_row, 0, c), nullptr, 10);
    }
    QByteArrayView text(int c) const override
    {
        if (PQgetisnull(m_row, 0, c))
            return {};
        return QByteArrayView(PQgetvalue(m_row, 0, c), PQgetlength(m_row, 0, c));
    }
    // libpq gives no typed values in text mode, so the text is converted by the declared field
    // type. A date keeps only its first 10 characters. A timestamp in the form "yyyy-MM-dd
    // HH:mm:ss" gets a 'T' at position 10, so that Qt's ISO parser accepts it.
    QVariant raw(int c, FieldType type) const override
    {
        if (PQgetisnull(m_row, 0, c))
            return QVariant();
        const QByteArrayView t = text(c);
        const QString s = QString::fromUtf8(t.data(), t.size());
        switch (type) {
        case FieldType::Float:
            return number(c);
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return qlonglong(integer(c));
        case FieldType::Boolean:
            return t == "t";
        case FieldType::Date:
            return QDate::fromString(s.left(10), Qt::ISODate);
        case FieldType::Time:
            return QTime::fromString(s, Qt::ISODateWithMs);
        case FieldType::DateTime: {
            QString iso = s;
            if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
                iso[10] = QLatin1Char('T');
            return QDateTime::fromString(iso, Qt::ISODateWithMs);
        }
        case FieldType::Picture:
        case FieldType::Bytes:
        {
            // Hex or escape format, whichever the session uses.
            size_t length = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(m_row, 0, c)), &length);
            if (!bytes)
                return QByteArray();
            const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return out;
        }
        default:
            return s;
        }
    }

private:
    PGconn *m_conn = nullptr;
    PGresult *m_row = nullptr;
    bool m_done = false;
    QString m_sql;
};

// ----------------------------------------------------------------- RowScan --

RowScan::RowScan(Database &db, const QString &sql, const QVariantList &params, QList<Column> columns,
                 std::shared_ptr<const RecordLayout> layout, Calculate calculate, bool fillRecord,
                 TotalsKind totals)
    : m_db(db)
    , m_columns(std::move(columns))
    , m_record(layout)
    , m_calculate(std::move(calculate))
    , m_fill(fillRecord && totals == TotalsKind::None)
    , m_totals(fillRecord ? totals : TotalsKind::None)
{
    // Totals are kept only when a record was asked for, and they then replace the per-row fill:
    // with totals set, m_fill is false and the record is built only on request. The calculated
    // fields collected here are emptied or filled on every row.
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->at(i).kind == RecordLayout::Kind::Calculated)
            m_calculated.append(i);
    }
    // One looked-up text pointer per cell, set again by resolveLookups for each row.
    m_mapped = QList<const QByteArray *>(m_columns.size(), nullptr);
    for (const Column &c : std::as_const(m_columns))
        m_hasLookups = m_hasLookups || bool(c.lookup);
    // The slots of CalculatedFields::Values hold the inputs first, one per input name, then one
    // per amount name; with 3 inputs, amount 0 is in slot 3. An input the scan does not read gets
    // cell -1 and stays empty. An amount that is not a calculated field of this layout gets no
    // slot.
    if (m_totals != TotalsKind::None) {
        for (const QString &name : CalculatedFields::inputNames(m_totals)) {
            const int i = layout->indexOf(name);
            m_inputCells.append(i < 0 ? -1 : cellOf(i));
        }
        // The regime is read only when the family needs it, and only if the layout has the field
        // and the scan reads its cell.
        if (CalculatedFields::readsRegime(m_totals)) {
            const int i = layout->indexOf(QStringLiteral("cliiva"));
            m_regimeCell = i < 0 ? -1 : cellOf(i);
        }
        m_slotOfField = QList<int>(layout->count(), -1);
        const QStringList &amounts = CalculatedFields::amountNames(m_totals);
        for (int a = 0; a < amounts.size(); ++a) {
            const int i = layout->indexOf(amounts.at(a));
            if (i >= 0 && layout->at(i).kind == RecordLayout::Kind::Calculated)
                m_slotOfField[i] = int(m_inputCells.size()) + a;
        }
    }
    // The native handle's type name decides which C API can reach the connection, and it is
    // checked before the cast; a PostgreSQL handle may carry either of two names. Any other
    // connection is refused. For SQLite, m_stmt is kept so that cells can be read without going
    // through the source.
    const QVariant handle = db.connection().driver()->handle();
    if (db.engine() == Engine::Sqlite && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        auto source = std::make_unique<SqliteSource>(*static_cast<sqlite3 *const *>(handle.constData()), sql, params);
        m_stmt = source->statement();
        m_source = std::move(source);
    } else if (db.engine() == Engine::Postgresql && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)) {
        m_source = std::make_unique<PostgresSource>(*static_cast<PGconn *const *>(handle.constData()), sql, params);
    } else {
        throw DatabaseError(OtherError, QStringLiteral("Conexión sin acceso directo al motor: %1").arg(db.location()));
    }
}

RowScan::~RowScan() = default;

// Lookups are resolved first, because both the totals and the record read cells through the mapped
// texts. In totals mode only the amounts are computed. Otherwise, when a record was asked for, the
// cells are copied into it and the calculated fields are emptied, so that none keeps the previous
// row's value; then the view's calculation runs.
bool RowScan::next()
{
    if (!m_source->next())
        return false;
    m_recordStale = true;
    if (m_hasLookups)
        resolveLookups();
    if (m_totals != TotalsKind::None) {
        computeTotals();
    } else if (m_fill) {
        m_record.setRowId(rowId());
        for (int k = 0; k < m_columns.size(); ++k) {
            if (m_columns.at(k).feedsRecord)
                m_record.setRaw(m_columns.at(k).field, value(k));
        }
        for (int i : std::as_const(m_calculated))
            m_record.setRaw(i, QVariant());
        if (m_calculate)
            m_calculate(m_record);
    }
    return true;
}

// The key is read from the cell's engine column. A key that is missing, is not a number, is absent
// from the values, or maps to an empty optional leaves the cell empty (a null pointer). The
// pointer points into the shared LookupValues, which the column keeps alive.
void RowScan::resolveLookups()
{
    for (int k = 0; k < m_columns.size(); ++k) {
        const LookupValues *values = m_columns.at(k).lookup.get();
        if (!values)
            continue;
        const QByteArray *found = nullptr;
        double key = 0;
        if (m_source->readKey(k + 1, key)) {
            const auto it = values->find(key);
            if (it != values->end() && it->second)
                found = &*it->second;
        }
        m_mapped[k] = found;
    }
}

void RowScan::computeTotals()
{
    // Every amount starts empty, as in a freshly read record.
    m_values.slot.fill(std::nullopt);
    // The input slots take the cells' doubles; an input that is empty or not read stays nullopt.
    for (int s = 0; s < m_inputCells.size(); ++s) {
        const int cell = m_inputCells.at(s);
        double d = 0;
        if (cell >= 0 && readNumber(cell, d))
            m_values.slot[size_t(s)] = d;
    }
    if (m_regimeCell >= 0) {
        // Few regimes, many rows: the text is made once per change.
        const QByteArrayView t = text(m_regimeCell);
        if (t != m_regimeBytes || (m_regimeBytes.isNull() != isNull(m_regimeCell))) {
            m_regimeBytes = isNull(m_regimeCell) ? QByteArray() : QByteArray(t.data(), t.size());
            m_values.regime = isNull(m_regimeCell) ? QString() : QString::fromUtf8(t.data(), t.size());
        }
    }
    // A CalculationError marks the row as failed instead of ending the scan; the slots keep
    // whatever compute left in them.
    m_failed = false;
    try {
        CalculatedFields::compute(m_totals, m_values);
    } catch (const CalculationError &) {
        m_failed = true;
    }
}

// In totals mode an amount comes from its slot, and a field with no slot is empty. Otherwise it is
// read from the record: an invalid or null QVariant gives nullopt, and 12.5 gives 12.5.
std::optional<double> RowScan::amount(int field) const
{
    if (m_totals != TotalsKind::None) {
        const int s = m_slotOfField.value(field, -1);
        return s < 0 ? std::nullopt : m_values.slot[size_t(s)];
    }
    const QVariant v = record().value(field);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

bool RowScan::calculationFailed() const
{
    return m_totals != TotalsKind::None ? m_failed : m_record.calculationFailed();
}

// In totals mode the record is built at most once per row, on the first request after next(). In
// the other modes it is the record that next() filled, or the record as constructed when no fill
// was asked for.
const Record &RowScan::record() const
{
    if (m_totals != TotalsKind::None && m_recordStale)
        fillRecord();
    return m_record;
}

// Copies the cells that feed the record, writes each calculated field from its slot (empty when it
// has none), and sets the row's failure flag.
void RowScan::fillRecord() const
{
    m_recordStale = false;
    m_record.setRowId(rowId());
    for (int k = 0; k < m_columns.size(); ++k) {
        if (m_columns.at(k).feedsRecord)
            m_record.setRaw(m_columns.at(k).field, value(k));
    }
    for (int i : std::as_const(m_calculated)) {
        const int s = m_slotOfField.value(i, -1);
        const std::optional<double> &v = s < 0 ? std::optional<double>() : m_values.slot[size_t(s)];
        m_record.setRaw(i, v ? QVariant(*v) : QVariant());
    }
    m_record.setCalculationFailed(m_failed);
}

// A linear search over the columns, where the first column of the field wins; fields the scan does
// not read give -1.
int RowScan::cellOf(int field) const
{
    for (int k = 0; k < m_columns.size(); ++k) {
        if (m_columns.at(k).field == field)
            return k;
    }
    return -1;
}

// Engine column 0 holds the row identity, read as a 64-bit integer.
qint64 RowScan::rowId() const
{
    return m_source->integer(0);
}

// A mapped cell is empty when its lookup found no text. Any other cell asks the engine at column
// cell + 1, past the row identity.
bool RowScan::isNull(int cell) const
{
    if (isMapped(cell))
        return !mapped(cell);
    return m_source->isNull(cell + 1);
}

double RowScan::number(int cell) const
{
    if (isMapped(cell))
        return mapped(cell) ? mapped(cell)->toDouble() : 0.0;
    return m_source->number(cell + 1);
}

QByteArrayView RowScan::text(int cell) const
{
    if (isMapped(cell))
        return mapped(cell) ? QByteArrayView(*mapped(cell)) : QByteArrayView();
    return m_source->text(cell + 1);
}

bool RowScan::setWorkBudget(int steps)
{
    return m_source->setWorkBudget(steps);
}

bool RowScan::overBudget() const
{
    return m_source->overBudget();
}

// Three paths: the looked-up text of a mapped cell, the SQLite statement read directly (m_stmt is
// set only for SQLite), or the source. The SQLite path repeats SqliteSource::readText and so saves
// a virtual call per cell.
bool RowScan::readText(int cell, QByteArrayView &out) const
{
    if (isMapped(cell)) {
        if (!mapped(cell))
            return false;
        out = QByteArrayView(*mapped(cell));
        return true;
    }
    if (m_stmt) {
        // As SqliteSource::readText, without the call through the source.
        sqlite3_value *v = sqlite3_column_value(m_stmt, cell + 1);
        if (sqlite3_value_type(v) == SQLITE_NULL)
            return false;
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        out = p ? QByteArrayView(p, sqlite3_value_bytes(v)) : QByteArrayView();
        return true;
    }
    return m_source->readText(cell + 1, out);
}

bool RowScan::readNumber(int cell, double &out) const
{
    if (isMapped(cell)) {
        if (!mapped(cell))
            return false;
        out = mapped(cell)->toDouble();
        return true;
    }
    if (m_stmt) {
        sqlite3_value *v = sqlite3_column_value(m_stmt, cell + 1);
        if (sqlite3_value_type(v) == SQLITE_NULL)
            return false;
        out = sqlite3_value_double(v);
        return true;
    }
    return m_source->readNumber(cell + 1, out);
}

// A mapped cell hands its text to the dialect as a QString, as a subquery would have returned
// text; any other cell passes its raw engine value. Both go through Dialect::fromEngine with the
// column's type.
QVariant RowScan::value(int cell) const
{
    const FieldType type = m_columns.at(cell).type;
    if (isMapped(cell))
        return mapped(cell) ? m_db.dialect().fromEngine(type, QString::fromUtf8(*mapped(cell))) : QVariant();
    return m_db.dialect().fromEngine(type, m_source->raw(cell + 1, type));
}

} // namespace molvar
