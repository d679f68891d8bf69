#include "tablecomponent.h"

#include "calculatedfields.h"
#include "calculationerror.h"
#include "componentdef.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documenttotals.h"
#include "postgresstatements.h"
#include "recordlocker.h"
#include "rowscan.h"
#include "schemacatalog.h"
#include "searchindex.h"
#include "tabledef.h"
#include "textfold.h"
#include "transaction.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

QString column(const QString &field)
{
    return QStringLiteral("t.") + q(field);
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// "term = ?" with its value, or "term IS NULL" for an empty value.
void appendTermEquals(QStringList &parts, QVariantList &params, const QString &term, const QVariant &engineValue)
{
    if (isNullValue(engineValue)) {
        parts.append(term + QStringLiteral(" IS NULL"));
    } else {
        parts.append(term + QStringLiteral(" = ?"));
        params.append(engineValue);
    }
}

void appendEquals(QStringList &parts, QVariantList &params, const QString &field, const QVariant &engineValue)
{
    appendTermEquals(parts, params, column(field), engineValue);
}

// ------------------------------------------------ reads through libpq ---

struct ResultFree
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ResultFree>;

// A statement of the data layer run on PostgreSQL through libpq, prepared
// once per connection, its whole result read at once in text. Null where the
// connection has no libpq path, and when the statement failed outside a
// transaction or with the connection: the caller then runs it through Qt's
// driver, which reports the failure as every statement of the data layer
// does (a lost connection noted as such).
PgResult readDirect(Database &db, const QString &sql, const QVariantList &params)
{
    PostgresStatements *statements = PostgresStatements::of(db);
    if (!statements)
        return {};
    QString message, state;
    if (PGresult *r = statements->execute(sql, params, message, state))
        return PgResult(r);
    const bool connection = state.isEmpty() || state.startsWith(QLatin1String("08"))
        || state.startsWith(QLatin1String("57P0")) || PQstatus(statements->connection()) != CONNECTION_OK;
    if (connection || !db.inTransaction())
        return {};
    // Inside a transaction the failed statement has ended it: running it
    // again would only tell that.
    const int code = db.dialect().engineCode(QSqlError(QString(), message, QSqlError::StatementError, state));
    throw DatabaseError(code, message, message + QStringLiteral(" [") + sql + QLatin1Char(']'));
}

// What Qt's PostgreSQL driver gives for a cell of this type (text, numbers,
// dates), before the dialect.
QVariant driverValue(const PGresult *r, int row, int col)
{
    const char *p = PQgetvalue(r, row, col);
    const int length = PQgetlength(r, row, col);
    switch (PQftype(r, col)) {
    case 16: // bool
        return p[0] == 't';
    case 20: // int8
        return p[0] == '-' ? QVariant(QByteArrayView(p, length).toLongLong())
                           : QVariant(QByteArrayView(p, length).toULongLong());
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return std::atoi(p);
    case 700: // float4
    case 701: // float8
    case 1700: { // numeric
        bool ok = false;
        const double d = QByteArrayView(p, length).toDouble(&ok);
        if (ok)
            return d;
        if (qstricmp(p, "NaN") == 0)
            return qQNaN();
        if (qstricmp(p, "Infinity") == 0)
            return qInf();
        if (qstricmp(p, "-Infinity") == 0)
            return -qInf();
        return QVariant();
    }
    case 1082: // date
        return QDate::fromString(QString::fromLatin1(p, length), Qt::ISODate);
    case 1083: // time
    case 1266: // timetz
        return QTime::fromString(QString::fromLatin1(p, length), Qt::ISODate);
    case 1114: // timestamp
    case 1184: { // timestamptz
        QString text = QString::fromLatin1(p, length);
        if (text.size() < 10)
            return QDateTime();
        const QChar sign = text.at(text.size() - 3);
        if (sign == QLatin1Char('-') || sign == QLatin1Char('+'))
            text += QStringLiteral(":00");
        return QDateTime::fromString(text, Qt::ISODate).toLocalTime();
    }
    case 17: { // bytea, hex or escape
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(p), &size);
        if (!bytes)
            return QByteArray();
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(p, length);
    }
}

// A cell as the data layer reads it: Dialect::fromEngine of what Qt's driver
// gives, the common cases (texts, floats, integers in their own columns)
// converted straight from the text.
QVariant cellValue(const PGresult *r, int row, int col, FieldType type, const Dialect &dialect)
{
    if (PQgetisnull(r, row, col))
        return QVariant();
    const Oid oid = PQftype(r, col);
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        if (oid == 1043 || oid == 25 || oid == 1042)
            return QString::fromUtf8(PQgetvalue(r, row, col), PQgetlength(r, row, col));
        break;
    case FieldType::Float:
        if (oid == 701) {
            bool ok = false;
            const double d = QByteArrayView(PQgetvalue(r, row, col), PQgetlength(r, row, col)).toDouble(&ok);
            if (ok)
                return d;
        }
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (oid == 23 || oid == 21)
            return std::atoi(PQgetvalue(r, row, col));
        break;
    default:
        break;
    }
    return dialect.fromEngine(type, driverValue(r, row, col));
}

const TableDef &tableOrThrow(const QString &name)
{
    const TableDef *t = SchemaCatalog::instance().table(name);
    if (!t)
        throw DatabaseError(OtherError, QStringLiteral("Tabla '%1' no encontrada").arg(name));
    return *t;
}

} // namespace

TableComponent::TableComponent(Database &db, const ComponentDef &def)
    : m_db(db)
    , m_def(&def)
    , m_table(&tableOrThrow(def.table))
    , m_name(def.name)
{
    init();
}

TableComponent::TableComponent(Database &db, const QString &table, const QString &name)
    : m_db(db)
    , m_table(&tableOrThrow(table))
    , m_name(name.isEmpty() ? m_table->sqlName() : name)
{
    init();
}

TableComponent::~TableComponent()
{
    for (TableComponent *d : std::as_const(m_details))
        d->m_master = nullptr;
    if (m_master)
        m_master->removeDetail(this);
    try {
        unlockCurrent();
    } catch (...) {
        // The lock dies with the session.
    }
}

void TableComponent::init()
{
    m_layout = std::make_shared<RecordLayout>(*m_table, m_def);
    if (m_def && !m_def->indexName.isEmpty())
        m_indexName = m_def->indexName;
    else if (m_def && !m_def->orderFields.isEmpty())
        m_orderFields = m_def->orderFields;
    resolveOrder();
}

// ---------------------------------------------------------------- order ---

void TableComponent::resolveOrder()
{
    QStringList fields;
    if (!m_indexName.isEmpty()) {
        const IndexDef *ix = m_table->index(m_indexName);
        if (!ix)
            throw DatabaseError(OtherError, QStringLiteral("Índice '%1' no encontrado en %2")
                                                .arg(m_indexName, m_table->fileName));
        fields = ix->fields;
    } else if (!m_orderFields.isEmpty()) {
        fields = m_table->completeOrder(m_orderFields);
    } else if (!m_table->primaryKey.isEmpty()) {
        fields = m_table->primaryKey;
    } else {
        fields = m_table->defaultOrder;
    }
    QStringList canonical;
    for (const QString &f : std::as_const(fields)) {
        const FieldDef *def = m_table->field(f);
        if (!def)
            throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(f, m_table->fileName));
        canonical.append(def->name);
    }
    m_keyColumns = canonical;
    m_keyByName.clear();
    for (const QString &f : std::as_const(canonical))
        m_keyByName.append(m_table->ordersByName(*m_table->field(f)));
    // The order is unique when it starts with the whole primary key.
    m_uniqueOrder = !m_table->primaryKey.isEmpty();
    for (int i = 0; m_uniqueOrder && i < m_table->primaryKey.size(); ++i) {
        m_uniqueOrder = i < canonical.size()
            && canonical.at(i).compare(m_table->primaryKey.at(i), Qt::CaseInsensitive) == 0;
    }
    if (!m_uniqueOrder) {
        m_keyColumns.append(rowIdColumn());
        m_keyByName.append(false);
    }
}

QString TableComponent::keyTerm(int i) const
{
    const QString col = column(m_keyColumns.at(i));
    return m_keyByName.at(i) ? Dialect::sortKey(col) : col;
}

QVariant TableComponent::keyToEngine(int i, const QVariant &value) const
{
    if (!m_keyByName.at(i))
        return toEngine(m_keyColumns.at(i), value);
    const QString text = isNullValue(value) ? QString() : value.toString();
    return text.isEmpty() ? QVariant() : QVariant(TextFold::sortKey(text));
}

void TableComponent::setPrimaryOrder()
{
    m_indexName.clear();
    m_orderFields.clear();
    resolveOrder();
    if (isOpen())
        refresh();
}

void TableComponent::setIndexName(const QString &index)
{
    m_indexName = index;
    m_orderFields.clear();
    resolveOrder();
    if (isOpen())
        refresh();
}

void TableComponent::setOrderFields(const QStringList &fields)
{
    m_indexName.clear();
    m_orderFields = fields;
    resolveOrder();
    if (isOpen())
        refresh();
}

void TableComponent::setRange(const QVariantList &low, const QVariantList &high)
{
    m_rangeLow = low;
    m_rangeHigh = high;
    m_hasRange = true;
    if (isOpen())
        first();
}

void TableComponent::cancelRange()
{
    m_hasRange = false;
    m_rangeLow.clear();
    m_rangeHigh.clear();
    if (isOpen())
        refresh();
}

void TableComponent::setWordFilter(const QStringList &fields, const QString &text)
{
    prepareWordFilter(fields, text);
    if (isOpen())
        first();
}

void TableComponent::prepareWordFilter(const QStringList &fields, const QString &text)
{
    m_filterFields.clear();
    m_filterLookups.clear();
    m_filterAlternatives.clear();
    for (const QString &f : fields) {
        if (const FieldDef *def = m_table->field(f)) {
            m_filterFields.append(def->name);
            continue;
        }
        const int lookup = lookupIndex(f);
        if (lookup < 0)
            throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(f, m_table->fileName));
        m_filterLookups.append(lookup);
    }
    m_filterWords = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A lookup field is read through its subquery: no search index holds it.
    m_searchIndex = m_filterLookups.isEmpty() ? SearchIndex::find(m_table->sqlName(), m_filterFields) : nullptr;
    if (m_searchIndex && m_db.engine() == Engine::Sqlite && !m_db.hasTable(m_searchIndex->sqlName()))
        m_searchIndex = nullptr;
    m_searchDriven = -1;
}

void TableComponent::setWordFilterAny(const QList<QStringList> &alternatives, const QString &text)
{
    if (alternatives.size() == 1) {
        setWordFilter(alternatives.first(), text);
        return;
    }
    QList<QStringList> checked;
    QStringList all;
    for (const QStringList &fields : alternatives) {
        QStringList names;
        for (const QString &f : fields) {
            const FieldDef *def = m_table->field(f);
            if (!def)
                throw DatabaseError(OtherError,
                                    QStringLiteral("Campo '%1' no encontrado en %2").arg(f, m_table->fileName));
            names.append(def->name);
            if (!all.contains(def->name))
                all.append(def->name);
        }
        checked.append(names);
    }
    // A record whose one alternative holds every word holds them in all
    // the fields read together too: that wider filter, which the search
    // index of those fields serves, narrows the rows first, and the
    // alternatives decide among them.
    prepareWordFilter(all, text);
    m_filterAlternatives = checked;
    if (isOpen())
        first();
}

void TableComponent::addCondition(const QString &field, Comparison comparison, const QVariant &value)
{
    const FieldDef *def = m_table->field(field);
    if (!def)
        throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(field, m_table->fileName));
    m_conditions.append({def->name, comparison, value});
    if (isOpen())
        first();
}

void TableComponent::clearConditions()
{
    if (m_conditions.isEmpty())
        return;
    m_conditions.clear();
    if (isOpen())
        first();
}

void TableComponent::clearWordFilter()
{
    m_filterFields.clear();
    m_filterLookups.clear();
    m_filterAlternatives.clear();
    m_filterWords.clear();
    m_searchIndex = nullptr;
    m_searchDriven = -1;
    if (isOpen())
        first();
}

void TableComponent::setMaster(TableComponent *master, const QStringList &masterFields,
                               const QStringList &detailFields)
{
    if (m_master)
        m_master->removeDetail(this);
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields.clear();
    for (const QString &f : detailFields) {
        const FieldDef *def = m_table->field(f);
        if (!def)
            throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(f, m_table->fileName));
        m_detailFields.append(def->name);
    }
    if (m_master)
        m_master->addDetail(this);
    if (isOpen())
        first();
}

void TableComponent::detach()
{
    close();
    for (TableComponent *d : std::as_const(m_details))
        d->m_master = nullptr;
    m_details.clear();
    if (m_master)
        m_master->removeDetail(this);
    m_master = nullptr;
}

void TableComponent::addBeforePost(RecordHook hook)
{
    if (!hook)
        return;
    if (!m_beforePost) {
        m_beforePost = std::move(hook);
        return;
    }
    m_beforePost = [first = std::move(m_beforePost), then = std::move(hook)](TableComponent &t) {
        first(t);
        then(t);
    };
}

void TableComponent::addBeforeDelete(RecordHook hook)
{
    if (!hook)
        return;
    if (!m_beforeDelete) {
        m_beforeDelete = std::move(hook);
        return;
    }
    m_beforeDelete = [first = std::move(m_beforeDelete), then = std::move(hook)](TableComponent &t) {
        first(t);
        then(t);
    };
}

void TableComponent::addDetail(TableComponent *detail)
{
    if (!m_details.contains(detail))
        m_details.append(detail);
}

void TableComponent::removeDetail(TableComponent *detail)
{
    m_details.removeAll(detail);
}

void TableComponent::masterMoved()
{
    if (!isOpen())
        return;
    if (m_state != State::Browse)
        cancel();
    first();
}

// ------------------------------------------------------------- queries ---

// The index of the declared lookup field named `name` (any case), or -1.
int TableComponent::lookupIndex(const QString &name) const
{
    if (!m_def)
        return -1;
    for (int i = 0; i < m_def->lookups.size(); ++i)
        if (m_def->lookups.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A lookup field as a correlated subquery of the SELECT.
QString TableComponent::lookupColumn(int lookup) const
{
    const LookupDef &l = m_def->lookups.at(lookup);
    const TableDef *src = SchemaCatalog::instance().table(l.sourceTable);
    const FieldDef *srcKey = src ? src->field(l.sourceKey) : nullptr;
    const FieldDef *localKey = m_table->field(l.keyField);
    if (!src || !srcKey || !localKey || !src->field(l.resultField))
        return QStringLiteral("NULL");
    QString left = QStringLiteral("s.") + q(srcKey->name);
    QString right = column(localKey->name);
    // Codes are floats in some tables and texts in others: compare
    // them as numbers when the two sides differ.
    const bool leftNum = isNumericType(srcKey->type);
    const bool rightNum = isNumericType(localKey->type);
    if (leftNum != rightNum) {
        if (leftNum)
            right = m_db.dialect().numberFromText(right);
        else
            left = m_db.dialect().numberFromText(left);
    }
    return QStringLiteral("(SELECT s.%1 FROM %2 s WHERE %3 = %4 LIMIT 1)")
        .arg(q(src->field(l.resultField)->name), q(src->sqlName()), left, right);
}

std::shared_ptr<const RowScan::LookupValues> TableComponent::lookupValues(int lookup) const
{
    // A scan reads every row: a lookup into a small table is served from
    // its values, read once, rather than by a subquery per row. Only where
    // both keys are numbers and the result is a text (the clinic's VAT
    // regime, a protocol's name), so the values compare and read exactly as
    // the subquery's.
    constexpr int kMostRows = 50000;
    const LookupDef &l = m_def->lookups.at(lookup);
    const TableDef *src = SchemaCatalog::instance().table(l.sourceTable);
    const FieldDef *srcKey = src ? src->field(l.sourceKey) : nullptr;
    const FieldDef *localKey = m_table->field(l.keyField);
    const FieldDef *result = src ? src->field(l.resultField) : nullptr;
    if (!srcKey || !localKey || !result || !isNumericType(srcKey->type) || !isNumericType(localKey->type)
        || (result->type != FieldType::Text && result->type != FieldType::Memo))
        return nullptr;
    QSqlQuery source = m_db.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4 LIMIT %5")
                                .arg(q(srcKey->name), q(result->name), q(src->sqlName()), q(rowIdColumn()))
                                .arg(kMostRows + 1));
    auto values = std::make_shared<RowScan::LookupValues>();
    int rows = 0;
    while (source.next()) {
        if (++rows > kMostRows)
            return nullptr;
        const QVariant key = source.value(0);
        bool number = false;
        const double k = key.typeId() == QMetaType::QString || key.isNull() ? 0.0 : key.toDouble(&number);
        if (!number || std::isnan(k))
            continue;
        const QVariant v = source.value(1);
        // The first row of a key, by row identity, is the one the subquery finds.
        values->try_emplace(k, v.isNull() ? std::nullopt : std::optional<QByteArray>(v.toString().toUtf8()));
    }
    return values;
}

std::unique_ptr<RowScan> TableComponent::scan(const QList<int> &fields) const
{
    QList<int> wanted = fields;
    if (wanted.isEmpty()) {
        for (int i = 0; i < m_layout->count(); ++i)
            wanted.append(i);
    }
    bool calculated = false;
    for (int i : std::as_const(wanted))
        calculated = calculated || m_layout->at(i).kind == RecordLayout::Kind::Calculated;
    QList<int> inputFields;
    if (calculated) {
        // What the totals read; a window's own calculation may read anything.
        QStringList inputs;
        if (m_calcFields) {
            for (const RecordLayout::Field &f : m_layout->fields())
                inputs.append(f.name);
        } else if (m_def) {
            inputs = CalculatedFields::inputs(m_def->totals);
        }
        for (const QString &name : std::as_const(inputs)) {
            const int i = m_layout->indexOf(name);
            if (i < 0)
                continue;
            inputFields.append(i);
            if (!wanted.contains(i))
                wanted.append(i);
        }
    }
    const int stored = m_layout->storedCount();
    const int lookups = m_def ? int(m_def->lookups.size()) : 0;
    const int firstLookup = m_layout->count() - lookups;
    QStringList cols{column(rowIdColumn())};
    QList<RowScan::Column> columns;
    for (int i : std::as_const(wanted)) {
        const RecordLayout::Field &f = m_layout->at(i);
        std::shared_ptr<const RowScan::LookupValues> lookup;
        if (i < stored)
            cols.append(column(f.name));
        else if (i >= firstLookup)
            lookup = lookupValues(i - firstLookup);
        else
            continue;
        if (i >= firstLookup)
            cols.append(lookup ? column(m_table->field(m_def->lookups.at(i - firstLookup).keyField)->name)
                               : lookupColumn(i - firstLookup));
        columns.append({i, f.type, inputFields.contains(i), lookup});
    }
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + q(m_table->sqlName()) + QStringLiteral(" t");
    if (searchDriven())
        sql += QStringLiteral(" NOT INDEXED");
    QVariantList params;
    sql += whereOrderLimit({}, false, 0, params);
    // Without a window's own calculation the amounts are the totals family
    // alone: the scan works them out from its cells' numbers.
    const TotalsKind totals = !m_calcFields && m_def ? m_def->totals : TotalsKind::None;
    return std::make_unique<RowScan>(
        m_db, sql, params, std::move(columns), m_layout, [this](Record &r) { calculate(r); }, calculated, totals);
}

QString TableComponent::selectClause() const
{
    QStringList cols;
    cols.append(column(rowIdColumn()));
    for (const FieldDef &f : m_table->fields)
        cols.append(column(f.name));
    if (m_def) {
        for (int l = 0; l < m_def->lookups.size(); ++l)
            cols.append(lookupColumn(l));
    }
    QString from = QStringLiteral(" FROM ") + q(m_table->sqlName()) + QStringLiteral(" t");
    // Few matches: read them by row identity and sort them, rather than
    // walk the order's index past every row that does not match.
    if (searchDriven())
        from += QStringLiteral(" NOT INDEXED");
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + from;
}

// The words of three characters or more as an FTS5 query: each a quoted
// string (a substring match with the trigram tokenizer), all required.
QString TableComponent::matchExpression() const
{
    QStringList terms;
    for (const QString &w : m_filterWords) {
        QString folded = TextFold::fold(w.left(100));
        if (folded.size() < 3)
            continue;
        folded.replace(QLatin1Char('"'), QLatin1String("\"\""));
        terms.append(QLatin1Char('"') + folded + QLatin1Char('"'));
    }
    return terms.join(QLatin1Char(' '));
}

bool TableComponent::searchDriven() const
{
    if (!m_searchIndex || m_db.engine() != Engine::Sqlite || m_filterWords.isEmpty())
        return false;
    if (m_searchDriven < 0) {
        constexpr int kDrivenLimit = 2000;
        const QString match = matchExpression();
        if (match.isEmpty()) {
            m_searchDriven = 0;
        } else {
            const QString ix = q(m_searchIndex->sqlName());
            const int hits = m_db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT %2)")
                                             .arg(ix).arg(kDrivenLimit + 1),
                                         {match}).toInt();
            m_searchDriven = hits <= kDrivenLimit ? 1 : 0;
        }
    }
    return m_searchDriven == 1;
}

QVariant TableComponent::toEngine(const QString &field, const QVariant &value) const
{
    if (field == rowIdColumn())
        return isNullValue(value) ? QVariant() : QVariant(value.toLongLong());
    const FieldDef *def = m_table->field(field);
    QVariant v = value;
    if (def && !isNullValue(v)) {
        if (def->type == FieldType::Text || def->type == FieldType::Memo || def->type == FieldType::FmtMemo) {
            if (v.typeId() == QMetaType::Double) {
                // A float code matched against a text field: "5", not "5.0".
                v = QString::number(v.toDouble(), 'g', 15);
            }
        }
    }
    return m_db.dialect().toEngine(def ? def->type : FieldType::Text, v);
}

FieldType TableComponent::keyType(int i) const
{
    const QString &f = m_keyColumns.at(i);
    if (f == rowIdColumn())
        return FieldType::Integer;
    return m_table->field(f)->type;
}

QString TableComponent::wordHaystack() const
{
    QString haystack;
    if (!m_filterFields.isEmpty())
        haystack = SearchIndex{m_table->sqlName(), m_filterFields}.foldedExpression(QStringLiteral("t."));
    for (const int lookup : std::as_const(m_filterLookups)) {
        if (!haystack.isEmpty())
            haystack += QStringLiteral(" || ' ' || ");
        haystack += QStringLiteral("coalesce(molvar_fold(%1), '')").arg(lookupColumn(lookup));
    }
    return haystack;
}

bool TableComponent::hasWordFilter() const
{
    return (!m_filterFields.isEmpty() || !m_filterLookups.isEmpty() || !m_filterAlternatives.isEmpty())
        && !m_filterWords.isEmpty();
}

TableComponent::Condition TableComponent::baseCondition(Part part) const
{
    QStringList parts;
    QVariantList params;
    if (part == Part::Words) {
        // Only the word filter's conditions, below.
    } else {

    auto eq = [&](const QString &field, const QVariant &value) {
        appendEquals(parts, params, field, toEngine(field, value));
    };

    if (m_master) {
        if (!m_master->isOpen() || m_master->isEmpty() || m_master->m_state == State::Insert) {
            parts.append(QStringLiteral("1 = 0"));
        } else {
            const Record &mr = m_master->record();
            for (int i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i)
                eq(m_detailFields.at(i), mr.value(m_masterFields.at(i)));
        }
    }

    if (m_hasRange) {
        // Leading order fields between the bounds, compared in order: the
        // fields where both bounds agree are equalities, the first where
        // they differ is a closed interval.
        const int n = int(qMin(qMin(m_rangeLow.size(), m_rangeHigh.size()), qsizetype(m_keyColumns.size())));
        int i = 0;
        for (; i < n; ++i) {
            const QVariant lo = keyToEngine(i, m_rangeLow.at(i));
            const QVariant hi = keyToEngine(i, m_rangeHigh.at(i));
            if (lo != hi)
                break;
            appendTermEquals(parts, params, keyTerm(i), lo);
        }
        if (i < n) {
            const QString term = keyTerm(i);
            const QVariant lo = keyToEngine(i, m_rangeLow.at(i));
            const QVariant hi = keyToEngine(i, m_rangeHigh.at(i));
            if (!isNullValue(lo)) {
                parts.append(term + QStringLiteral(" >= ?"));
                params.append(lo);
            }
            if (isNullValue(hi)) {
                parts.append(term + QStringLiteral(" IS NULL"));
            } else {
                parts.append(QStringLiteral("(") + term + QStringLiteral(" <= ? OR ") + term
                             + QStringLiteral(" IS NULL)"));
                params.append(hi);
                if (!isNullValue(lo))
                    parts.last() = term + QStringLiteral(" <= ?");
            }
        }
    }

    for (const FieldCondition &c : std::as_const(m_conditions)) {
        static const char *const operators[] = {" = ?", " <> ?", " < ?", " <= ?", " > ?", " >= ?"};
        const FieldType type = m_table->field(c.field)->type;
        const bool text = type == FieldType::Text || type == FieldType::Memo || type == FieldType::FmtMemo;
        const bool number = type == FieldType::Float || type == FieldType::SmallInt || type == FieldType::Integer
            || type == FieldType::AutoInc;
        // Empty numbers and texts read as 0 and empty text, as they do
        // everywhere else; other empty values match no comparison.
        QString operand = column(c.field);
        if (text)
            operand = QStringLiteral("COALESCE(") + operand + QStringLiteral(", '')");
        else if (number)
            operand = QStringLiteral("COALESCE(") + operand + QStringLiteral(", 0)");
        parts.append(operand + QLatin1String(operators[int(c.comparison)]));
        QVariant v = toEngine(c.field, c.value);
        // A null QString would bind as NULL, which equals nothing: bind a
        // real empty text.
        if (isNullValue(v) && (text || number))
            v = text ? QVariant(QStringLiteral("")) : QVariant(0.0);
        params.append(v);
    }
    }
    if (part == Part::NotWords)
        return {parts.join(QStringLiteral(" AND ")), params};

    if ((!m_filterFields.isEmpty() || !m_filterLookups.isEmpty()) && !m_filterWords.isEmpty()) {
        // The same folded expression as the search index over these fields,
        // so that PostgreSQL's trigram index serves the LIKE conditions; a
        // lookup field adds its subquery's value, folded the same way.
        const QString haystack = wordHaystack();
        const bool driven = searchDriven();
        if (driven) {
            const QString ix = q(m_searchIndex->sqlName());
            parts.append(column(rowIdColumn()) + QStringLiteral(" IN (SELECT rowid FROM %1 WHERE %1 MATCH ?)").arg(ix));
            params.append(matchExpression());
        }
        for (const QString &w : m_filterWords) {
            if (driven && TextFold::fold(w.left(100)).size() >= 3)
                continue; // already required by the index
            parts.append(haystack + QStringLiteral(" LIKE ? ESCAPE '!'"));
            params.append(TextFold::likeContains(w.left(100)));
        }
    }
    if (!m_filterAlternatives.isEmpty() && !m_filterWords.isEmpty()) {
        // One alternative's fields together hold every word, any alternative.
        QStringList alternatives;
        for (const QStringList &fields : m_filterAlternatives) {
            const QString haystack = SearchIndex{m_table->sqlName(), fields}.foldedExpression(QStringLiteral("t."));
            QStringList words;
            for (const QString &w : m_filterWords) {
                words.append(haystack + QStringLiteral(" LIKE ? ESCAPE '!'"));
                params.append(TextFold::likeContains(w.left(100)));
            }
            alternatives.append(QLatin1Char('(') + words.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
        }
        parts.append(QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }

    return {parts.join(QStringLiteral(" AND ")), params};
}

QString TableComponent::orderClause(bool descending) const
{
    QStringList terms;
    for (int i = 0; i < m_keyColumns.size(); ++i)
        terms.append(m_db.dialect().orderTerm(keyTerm(i), descending));
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

Record TableComponent::readRow(const QSqlQuery &query) const
{
    Record r(m_layout);
    r.setRowId(query.value(0).toLongLong());
    const Dialect &d = m_db.dialect();
    const int stored = m_layout->storedCount();
    for (int i = 0; i < stored; ++i)
        r.setRaw(i, d.fromEngine(m_layout->at(i).type, query.value(i + 1)));
    const int lookups = m_layout->count() - stored - int(m_def ? m_def->calculated.size() : 0);
    const int firstLookup = m_layout->count() - lookups;
    for (int j = 0; j < lookups; ++j) {
        const int i = firstLookup + j;
        r.setRaw(i, d.fromEngine(m_layout->at(i).type, query.value(stored + 1 + j)));
    }
    return r;
}

QList<Record> TableComponent::readRows(const pg_result *result) const
{
    const Dialect &d = m_db.dialect();
    const int stored = m_layout->storedCount();
    const int lookups = m_layout->count() - stored - int(m_def ? m_def->calculated.size() : 0);
    const int firstLookup = m_layout->count() - lookups;
    const int count = PQntuples(result);
    QList<Record> rows;
    rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        Record r(m_layout);
        r.setRowId(QByteArrayView(PQgetvalue(result, row, 0), PQgetlength(result, row, 0)).toLongLong());
        for (int i = 0; i < stored; ++i)
            r.setRaw(i, cellValue(result, row, i + 1, m_layout->at(i).type, d));
        for (int j = 0; j < lookups; ++j) {
            const int i = firstLookup + j;
            r.setRaw(i, cellValue(result, row, stored + 1 + j, m_layout->at(i).type, d));
        }
        rows.append(std::move(r));
    }
    return rows;
}

bool TableComponent::calculate(Record &record) const
{
    // A record whose amounts cannot be calculated is still a record: it is
    // read and shown (its calculated fields marked as failed), never the
    // end of the page or the window that reads it.
    bool ok = true;
    if (m_def && m_def->totals != TotalsKind::None) {
        try {
            CalculatedFields::apply(m_def->totals, record);
        } catch (const CalculationError &) {
            ok = false;
        }
    }
    record.setCalculationFailed(!ok);
    if (m_calcFields)
        m_calcFields(record);
    return ok;
}

QString TableComponent::whereClause(const Condition &extra, QVariantList &params) const
{
    const Condition base = baseCondition();
    QStringList where;
    if (!base.sql.isEmpty()) {
        where.append(base.sql);
        params += base.params;
    }
    if (!extra.sql.isEmpty()) {
        where.append(extra.sql);
        params += extra.params;
    }
    if (where.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

QString TableComponent::whereOrderLimit(const Condition &extra, bool descending, int limit, QVariantList &params) const
{
    QString sql = whereClause(extra, params);
    sql += orderClause(descending);
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return sql;
}

// A word search whose access path is still undecided first tries the
// ordered scan on a budget of engine steps (about what a few thousand rows
// cost): the row identities of the page, read in the view's order. Finished
// within the budget, they are the page the unbounded scan gives (common
// words fill it at once), read then by identity; the scan path is kept for
// the next pages and the index's matches are never counted. Over budget,
// the count decides as before.
QList<Record> TableComponent::runSelect(const Condition &extra, bool descending, int limit) const
{
    if (extra.sql.isEmpty() && limit > 0 && m_searchDriven < 0 && m_searchIndex && m_db.engine() == Engine::Sqlite
        && !m_filterWords.isEmpty() && !matchExpression().isEmpty()) {
        constexpr int kBudgetSteps = 40'000;
        m_searchDriven = 0; // the statement below is the ordered scan
        QVariantList params;
        const QString sql = QStringLiteral("SELECT ") + column(rowIdColumn()) + QStringLiteral(" FROM ")
            + q(m_table->sqlName()) + QStringLiteral(" t") + whereOrderLimit({}, descending, limit, params);
        QVariantList ids;
        bool over = true;
        {
            RowScan probe(m_db, sql, params, {}, m_layout, {}, false);
            if (probe.setWorkBudget(kBudgetSteps)) {
                while (probe.next())
                    ids.append(probe.rowId());
                over = probe.overBudget();
            }
        }
        if (!over)
            return selectByIds(ids, descending, limit);
        m_searchDriven = -1;
    }
    QList<Record> rows;
    if (selectWords(extra, descending, limit, rows))
        return rows;
    return selectRows(extra, descending, limit);
}

QList<Record> TableComponent::selectByIds(const QVariantList &ids, bool descending, int limit) const
{
    if (ids.isEmpty())
        return {};
    QStringList marks;
    for (qsizetype i = 0; i < ids.size(); ++i)
        marks.append(QStringLiteral("?"));
    return selectRows({column(rowIdColumn()) + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                       ids},
                      descending, limit);
}

// PostgreSQL chooses between the ordered scan of the order's index and the
// trigram index from its estimate of the matches, which for several words
// (each a LIKE on the same expression) is often far too low: it then sorts
// every match of common words for one page. So the page is first read as
// the ordered scan of at most kWordScanBudget rows of the view (a subquery
// with its own LIMIT; 250 of them first), the words tested on those:
// common words fill the page within them. A page found short with the
// budget spent means rare words:
// the matches are then taken from the index (a materialized query, which
// cannot walk the order's index), sorted, and the page read by identity.
// The same rows in the same order either way. Every page chooses afresh:
// the scan costs little next to a sort of the matches of common words.
bool TableComponent::selectWords(const Condition &extra, bool descending, int limit, QList<Record> &rows) const
{
    if (m_db.engine() != Engine::Postgresql || limit <= 0 || !hasWordFilter())
        return false;
    const QString table = QStringLiteral(" FROM ") + q(m_table->sqlName()) + QStringLiteral(" t");
    const Condition words = baseCondition(Part::Words);
    const Condition others = baseCondition(Part::NotWords);
    QStringList where;
    QVariantList scanParams;
    for (const Condition *c : {&others, &extra}) {
        if (!c->sql.isEmpty()) {
            where.append(c->sql);
            scanParams += c->params;
        }
    }
    const QString scanWhere = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const QString limitText = QStringLiteral(" LIMIT ") + QString::number(limit);
    // The folded text of the searched fields is worked out once a row, in
    // the scan, whatever the number of words: folding is most of what a row
    // costs.
    const QString haystack = wordHaystack();
    QString folded, test = words.sql;
    if (!haystack.isEmpty()) {
        folded = QStringLiteral(", ") + haystack + QStringLiteral(" AS molvar_folded");
        test.replace(haystack, QStringLiteral("t.molvar_folded"));
    }
    // A few rows first: words with no match among them are rare (the index
    // serves them at once); words with some get the whole budget.
    constexpr int kFirstRows = 250;
    for (const int budget : {kFirstRows, kWordScanBudget}) {
        const QString budgetText = QStringLiteral(" LIMIT ") + QString::number(budget);
        QVariantList params = scanParams;
        params += words.params;
        const QString sql = selectClause().replace(table, QStringLiteral(" FROM (SELECT t.*") + folded + table + scanWhere
                                                              + orderClause(descending) + budgetText + QStringLiteral(") t"))
            + QStringLiteral(" WHERE ") + test + orderClause(descending) + limitText;
        QList<Record> found;
        if (const PgResult result = readDirect(m_db, sql, params)) {
            found = readRows(result.get());
        } else {
            QSqlQuery &query = m_db.execCached(sql, params);
            while (query.next())
                found.append(readRow(query));
            query.finish();
        }
        bool complete = found.size() >= limit;
        if (!complete) {
            // Short: the end of the view, or the budget spent.
            const QString count = QStringLiteral("SELECT count(*) FROM (SELECT 1") + table + scanWhere
                + orderClause(descending) + budgetText + QStringLiteral(") s");
            qint64 seen = 0;
            if (const PgResult result = readDirect(m_db, count, scanParams))
                seen = QByteArrayView(PQgetvalue(result.get(), 0, 0)).toLongLong();
            else
                seen = m_db.scalar(count, scanParams).toLongLong();
            complete = seen < budget;
        }
        if (complete) {
            for (Record &r : found)
                calculate(r);
            rows = std::move(found);
            return true;
        }
        if (found.isEmpty())
            break;
    }

    // The matches from the search index, then the page by identity.
    QStringList keys{column(rowIdColumn())};
    for (const QString &f : m_keyColumns) {
        if (f != rowIdColumn())
            keys.append(column(f));
    }
    QVariantList params = scanParams;
    params += words.params;
    const QString sql = QStringLiteral("WITH t AS MATERIALIZED (SELECT ") + keys.join(QStringLiteral(", ")) + table
        + scanWhere + (scanWhere.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + words.sql
        + QStringLiteral(") SELECT t.") + q(rowIdColumn()) + QStringLiteral(" FROM t") + orderClause(descending)
        + limitText;
    QVariantList ids;
    if (const PgResult result = readDirect(m_db, sql, params)) {
        for (int row = 0; row < PQntuples(result.get()); ++row)
            ids.append(QByteArrayView(PQgetvalue(result.get(), row, 0), PQgetlength(result.get(), row, 0)).toLongLong());
    } else {
        QSqlQuery &query = m_db.execCached(sql, params);
        while (query.next())
            ids.append(query.value(0).toLongLong());
        query.finish();
    }
    rows = selectByIds(ids, descending, limit);
    return true;
}

QList<Record> TableComponent::selectRows(const Condition &extra, bool descending, int limit) const
{
    QVariantList params;
    const QString sql = selectClause() + whereOrderLimit(extra, descending, limit, params);
    QList<Record> rows;
    if (const PgResult result = readDirect(m_db, sql, params)) {
        rows = readRows(result.get());
    } else {
        QSqlQuery &query = m_db.execCached(sql, params);
        while (query.next())
            rows.append(readRow(query));
        query.finish();
    }
    // Calculated fields last: a hook may read other components, and the
    // cached query must be done with before anything else runs.
    for (Record &r : rows)
        calculate(r);
    return rows;
}

// Rows after (or before) a key in the view's order. The key may be shorter
// than the order (a partial key for findNearest). The rows after a key are
// those equal on the first i-1 fields and greater on field i, for i from the
// last field to the first; each such band is one index range, and the
// bands follow each other in order. Empty values sort first.
QList<TableComponent::Condition> TableComponent::seekBands(const QVariantList &key, bool forward, bool inclusive) const
{
    QList<Condition> out;
    const int n = int(qMin(key.size(), qsizetype(m_keyColumns.size())));
    QVariantList values;
    for (int i = 0; i < n; ++i)
        values.append(keyToEngine(i, key.at(i)));

    for (int i = n - 1; i >= 0; --i) {
        QStringList parts;
        QVariantList prefixParams;
        for (int j = 0; j < i; ++j)
            appendTermEquals(parts, prefixParams, keyTerm(j), values.at(j));
        const QString col = keyTerm(i);
        const QVariant &v = values.at(i);
        const bool incl = inclusive && i == n - 1;
        QList<Condition> bands;
        if (forward) {
            if (isNullValue(v))
                bands.append({incl ? QString() : col + QStringLiteral(" IS NOT NULL"), {}});
            else
                bands.append({col + (incl ? QStringLiteral(" >= ?") : QStringLiteral(" > ?")), {v}});
        } else {
            if (isNullValue(v)) {
                if (incl)
                    bands.append({col + QStringLiteral(" IS NULL"), {}});
            } else {
                bands.append({col + (incl ? QStringLiteral(" <= ?") : QStringLiteral(" < ?")), {v}});
                bands.append({col + QStringLiteral(" IS NULL"), {}});
            }
        }
        for (const Condition &band : std::as_const(bands)) {
            QStringList all = parts;
            QVariantList params = prefixParams;
            if (!band.sql.isEmpty()) {
                all.append(band.sql);
                params += band.params;
            }
            out.append({all.join(QStringLiteral(" AND ")), params});
        }
    }
    return out;
}

// Rows after (or before) a key in the view's order. The key may be shorter
// than the order (a partial key for findNearest). The rows after a key are
// those equal on the first i-1 fields and greater on field i, for i from the
// last field to the first; each such band is one index range, and the
// bands follow each other in order. Empty values sort first.
QList<Record> TableComponent::seek(const QVariantList &key, bool forward, bool inclusive, int limit) const
{
    QList<Record> out;
    for (const Condition &band : seekBands(key, forward, inclusive)) {
        if (out.size() >= limit)
            break;
        out += runSelect(band, !forward, limit - int(out.size()));
    }
    return out;
}

QList<TableComponent::Bookmark> TableComponent::selectKeys(const Condition &extra, bool descending, int limit) const
{
    QStringList cols{column(rowIdColumn())};
    for (const QString &f : m_keyColumns)
        cols.append(column(f));
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + q(m_table->sqlName()) + QStringLiteral(" t");
    if (searchDriven())
        sql += QStringLiteral(" NOT INDEXED");
    QVariantList params;
    sql += whereOrderLimit(extra, descending, limit, params);
    QList<Bookmark> out;
    if (const PgResult result = readDirect(m_db, sql, params)) {
        const PGresult *r = result.get();
        const int count = PQntuples(r);
        out.reserve(count);
        for (int row = 0; row < count; ++row) {
            Bookmark b;
            b.rowId = QByteArrayView(PQgetvalue(r, row, 0), PQgetlength(r, row, 0)).toLongLong();
            for (int i = 0; i < m_keyColumns.size(); ++i) {
                const QString &f = m_keyColumns.at(i);
                b.key.append(f == rowIdColumn() ? QVariant(b.rowId)
                                                : cellValue(r, row, i + 1, keyType(i), m_db.dialect()));
            }
            out.append(std::move(b));
        }
        return out;
    }
    QSqlQuery &query = m_db.execCached(sql, params);
    while (query.next()) {
        Bookmark b;
        b.rowId = query.value(0).toLongLong();
        for (int i = 0; i < m_keyColumns.size(); ++i) {
            const QString &f = m_keyColumns.at(i);
            b.key.append(f == rowIdColumn() ? QVariant(b.rowId)
                                            : m_db.dialect().fromEngine(keyType(i), query.value(i + 1)));
        }
        out.append(std::move(b));
    }
    query.finish();
    return out;
}

QList<TableComponent::Bookmark> TableComponent::seekKeys(const Bookmark *from, bool forward, int limit) const
{
    if (!from)
        return selectKeys({}, !forward, limit);
    QList<Bookmark> out;
    for (const Condition &band : seekBands(from->key, forward, false)) {
        if (out.size() >= limit)
            break;
        out += selectKeys(band, !forward, limit - int(out.size()));
    }
    return out;
}

QList<TableComponent::Bookmark> TableComponent::fetchBookmarksAfter(const Bookmark *after, int limit)
{
    return seekKeys(after, true, limit);
}

QList<TableComponent::Bookmark> TableComponent::fetchBookmarksBefore(const Bookmark *before, int limit)
{
    return seekKeys(before, false, limit);
}

QVariantList TableComponent::keyOf(const Record &record) const
{
    QVariantList key;
    for (const QString &f : m_keyColumns)
        key.append(f == rowIdColumn() ? QVariant(record.rowId()) : record.value(f));
    return key;
}

TableComponent::Bookmark TableComponent::bookmarkOf(const Record &record) const
{
    return {record.rowId(), keyOf(record)};
}

TableComponent::Bookmark TableComponent::bookmarkOfRow(qint64 rowId) const
{
    const QList<Bookmark> found = selectKeys({column(rowIdColumn()) + QStringLiteral(" = ?"), {rowId}}, false, 1);
    return found.isEmpty() ? Bookmark() : found.first();
}

QList<Record> TableComponent::fetchAfter(const Bookmark *after, int limit)
{
    if (!after)
        return runSelect({}, false, limit);
    return seek(after->key, true, false, limit);
}

QList<Record> TableComponent::fetchBefore(const Bookmark *before, int limit)
{
    if (!before)
        return runSelect({}, true, limit);
    return seek(before->key, false, false, limit);
}

// --------------------------------------------------------------- cursor ---

void TableComponent::open()
{
    if (isOpen())
        return;
    m_state = State::Browse;
    first();
}

void TableComponent::close()
{
    if (!isOpen())
        return;
    if (m_state != State::Browse)
        cancel();
    m_rows.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    for (TableComponent *d : std::as_const(m_details))
        d->masterMoved();
}

void TableComponent::checkBrowse()
{
    if (!isOpen())
        throw DatabaseError(OtherError, QStringLiteral("La tabla %1 no está abierta").arg(m_name));
}

void TableComponent::ensureBrowseForMove()
{
    checkBrowse();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void TableComponent::setPage(QList<Record> rows, int pos)
{
    m_rows = std::move(rows);
    m_pos = m_rows.isEmpty() ? -1 : pos;
}

void TableComponent::landOn(QList<Record> rows)
{
    setPage(std::move(rows), 0);
    m_bof = m_eof = false;
    scrolled();
}

void TableComponent::scrolled()
{
    for (TableComponent *d : std::as_const(m_details))
        d->masterMoved();
    if (m_afterScroll)
        m_afterScroll(*this);
}

void TableComponent::first()
{
    ensureBrowseForMove();
    setPage(runSelect({}, false, m_pageSize), 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    scrolled();
}

void TableComponent::last()
{
    ensureBrowseForMove();
    QList<Record> rows = runSelect({}, true, m_pageSize);
    std::reverse(rows.begin(), rows.end());
    const int pos = int(rows.size()) - 1;
    setPage(std::move(rows), pos);
    m_eof = true;
    m_bof = m_rows.isEmpty();
    scrolled();
}

bool TableComponent::next()
{
    ensureBrowseForMove();
    if (m_rows.isEmpty()) {
        m_eof = true;
        return false;
    }
    if (m_pos + 1 < m_rows.size()) {
        ++m_pos;
    } else {
        QList<Record> rows = seek(keyOf(m_rows.at(m_pos)), true, false, m_pageSize);
        if (rows.isEmpty()) {
            m_eof = true;
            return false;
        }
        setPage(std::move(rows), 0);
    }
    m_bof = m_eof = false;
    scrolled();
    return true;
}

bool TableComponent::prior()
{
    ensureBrowseForMove();
    if (m_rows.isEmpty()) {
        m_bof = true;
        return false;
    }
    if (m_pos > 0) {
        --m_pos;
    } else {
        QList<Record> rows = seek(keyOf(m_rows.at(m_pos)), false, false, m_pageSize);
        if (rows.isEmpty()) {
            m_bof = true;
            return false;
        }
        std::reverse(rows.begin(), rows.end());
        const int pos = int(rows.size()) - 1;
        setPage(std::move(rows), pos);
    }
    m_bof = m_eof = false;
    scrolled();
    return true;
}

int TableComponent::moveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && next()) {
        --distance;
        ++moved;
    }
    while (distance < 0 && prior()) {
        ++distance;
        --moved;
    }
    return moved;
}

void TableComponent::positionOn(const Record &record)
{
    // One row: the page around it is read when the cursor moves on.
    QList<Record> rows = seek(keyOf(record), true, true, 1);
    if (rows.isEmpty())
        last();
    else
        landOn(std::move(rows));
}

bool TableComponent::findKey(const QVariantList &values)
{
    ensureBrowseForMove();
    const int n = int(qMin(values.size(), qsizetype(m_keyColumns.size())));
    QStringList parts;
    QVariantList params;
    for (int i = 0; i < n; ++i)
        appendTermEquals(parts, params, keyTerm(i), keyToEngine(i, values.at(i)));
    QList<Record> hit = runSelect({parts.join(QStringLiteral(" AND ")), params}, false, 1);
    if (hit.isEmpty())
        return false;
    landOn(std::move(hit));
    return true;
}

bool TableComponent::findNearest(const QVariantList &values)
{
    ensureBrowseForMove();
    QList<Record> rows = seek(values, true, true, 1);
    if (rows.isEmpty()) {
        last();
        return false;
    }
    landOn(std::move(rows));
    return true;
}

bool TableComponent::locate(const QStringList &fields, const QVariantList &values)
{
    ensureBrowseForMove();
    QStringList parts;
    QVariantList params;
    for (int i = 0; i < fields.size() && i < values.size(); ++i) {
        const FieldDef *def = m_table->field(fields.at(i));
        if (!def)
            throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2")
                                                .arg(fields.at(i), m_table->fileName));
        appendEquals(parts, params, def->name, toEngine(def->name, values.at(i)));
    }
    QList<Record> hit = runSelect({parts.join(QStringLiteral(" AND ")), params}, false, 1);
    if (hit.isEmpty())
        return false;
    landOn(std::move(hit));
    return true;
}

TableComponent::Bookmark TableComponent::bookmark() const
{
    if (m_rows.isEmpty() || m_pos < 0)
        return {};
    return bookmarkOf(m_rows.at(m_pos));
}

bool TableComponent::gotoBookmark(const Bookmark &mark)
{
    ensureBrowseForMove();
    if (!mark.isValid())
        return false;
    QList<Record> rows = seek(mark.key, true, true, 1);
    if (rows.isEmpty() || rows.first().rowId() != mark.rowId)
        return false;
    landOn(std::move(rows));
    return true;
}

void TableComponent::refresh()
{
    ensureBrowseForMove();
    if (m_rows.isEmpty() || m_pos < 0) {
        first();
        return;
    }
    const Record current = m_rows.at(m_pos);
    positionOn(current);
}

QVariant TableComponent::lastValue(const QString &field)
{
    checkBrowse();
    const FieldDef *def = m_table->field(field);
    if (!def)
        throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(field, m_table->fileName));
    QVariantList params;
    const QString sql = QStringLiteral("SELECT ") + column(def->name) + QStringLiteral(" FROM ")
        + q(m_table->sqlName()) + QStringLiteral(" t") + whereOrderLimit({}, true, 1, params);
    QSqlQuery &query = m_db.execCached(sql, params);
    QVariant v = query.next() ? m_db.dialect().fromEngine(def->type, query.value(0)) : QVariant();
    query.finish();
    return v;
}

void TableComponent::guardCursor()
{
    if (!isOpen() || m_rows.isEmpty())
        return;
    m_eof = false;
}

qint64 TableComponent::recordCount()
{
    checkBrowse();
    QVariantList params;
    const QString sql = QStringLiteral("SELECT count(*) FROM ") + q(m_table->sqlName()) + QStringLiteral(" t")
        + whereClause({}, params);
    return m_db.scalar(sql, params).toLongLong();
}

TableComponent::CountEstimate TableComponent::estimateCount(qint64 probe)
{
    checkBrowse();
    QVariantList params;
    const QString where = whereClause({}, params);
    if (m_db.engine() != Engine::Postgresql || !where.isEmpty() || probe <= 0) {
        const qint64 n = recordCount();
        return {n, n, true};
    }
    const QString table = q(m_table->sqlName());
    const qint64 seen = m_db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2) s")
                                        .arg(table)
                                        .arg(probe))
                            .toLongLong();
    if (seen < probe)
        return {seen, seen, true};
    // What the planner assumes: the density of the last statistics over the
    // pages the table has now (-1 when the table was never analysed).
    const QVariant estimate = m_db.scalar(
        QStringLiteral("SELECT CASE WHEN c.relpages > 0 AND c.reltuples >= 0 "
                       "THEN c.reltuples / c.relpages * (pg_relation_size(c.oid) / current_setting('block_size')::int) "
                       "ELSE -1 END FROM pg_class c WHERE c.oid = to_regclass(?)"),
        {table});
    const double rows = estimate.isNull() ? -1.0 : estimate.toDouble();
    if (rows < 0) {
        const qint64 n = recordCount();
        return {n, n, true};
    }
    return {std::max(probe, qint64(std::llround(rows))), probe, false};
}

double TableComponent::sumOf(const QString &field)
{
    checkBrowse();
    const FieldDef *def = m_table->field(field);
    if (!def)
        throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(field, m_table->fileName));
    QVariantList params;
    const QString sql = QStringLiteral("SELECT sum(") + column(def->name) + QStringLiteral(") FROM ")
        + q(m_table->sqlName()) + QStringLiteral(" t") + whereClause({}, params);
    return m_db.scalar(sql, params).toDouble();
}

qint64 TableComponent::countBefore(const Bookmark &mark)
{
    checkBrowse();
    // One count per band of the backward seek: each band is an index range,
    // so the count reads the order's index and never the rows.
    qint64 n = 0;
    for (const Condition &band : seekBands(mark.key, false, false)) {
        QVariantList params;
        const QString sql = QStringLiteral("SELECT count(*) FROM ") + q(m_table->sqlName()) + QStringLiteral(" t")
            + whereClause(band, params);
        n += m_db.scalar(sql, params).toLongLong();
    }
    return n;
}

const Record &TableComponent::record() const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    if (m_rows.isEmpty() || m_pos < 0) {
        static thread_local Record empty;
        empty = Record(m_layout);
        return empty;
    }
    return m_rows.at(m_pos);
}

// -------------------------------------------------------------- editing ---

void TableComponent::setValue(const QString &field, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatabaseError(OtherError, QStringLiteral("La tabla %1 no está en edición").arg(m_name));
    const int i = m_buffer.indexOf(field);
    if (m_layout->at(i).kind != RecordLayout::Kind::Stored)
        throw DatabaseError(OtherError, QStringLiteral("El campo '%1' no se puede modificar").arg(field));
    const QVariant before = m_buffer.value(i);
    const bool calculated = !m_buffer.calculationFailed();
    m_buffer.setValue(i, value);
    if (m_buffer.value(i) != before || before.isNull() != m_buffer.value(i).isNull()) {
        // A value whose amounts cannot be calculated is refused, so that it
        // never reaches the table; a record that already could not be (a
        // stored one) takes any value, as the user corrects it.
        if (!calculate(m_buffer) && calculated) {
            m_buffer.setRaw(i, before);
            calculate(m_buffer);
            throw DatabaseError(OtherError, DocumentTotals::tooLargeMessage());
        }
        m_dirty[i] = true;
        m_modified = true;
    }
}

void TableComponent::append()
{
    ensureBrowseForMove();
    m_buffer = Record(m_layout);
    m_dirty = QList<bool>(m_layout->count(), false);
    m_modified = false;
    if (m_master && m_master->isOpen() && !m_master->isEmpty()) {
        const Record &mr = m_master->record();
        for (int i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i) {
            const int k = m_buffer.indexOf(m_detailFields.at(i));
            m_buffer.setValue(k, mr.value(m_masterFields.at(i)));
            m_dirty[k] = true;
        }
    }
    calculate(m_buffer);
    m_state = State::Insert;
}

TableComponent::ErrorAction TableComponent::handle(const ErrorHook &hook, const DatabaseError &error)
{
    return hook ? hook(*this, error) : ErrorAction::Fail;
}

void TableComponent::edit()
{
    checkBrowse();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_rows.isEmpty())
        throw DatabaseError(OtherError, QStringLiteral("No hay ningún registro que modificar"));
    const qint64 row = m_rows.at(m_pos).rowId();
    for (;;) {
        try {
            m_db.locker().lock(m_table->sqlName(), row);
            break;
        } catch (const DatabaseError &e) {
            switch (handle(m_onEditError, e)) {
            case ErrorAction::Retry:
                continue;
            case ErrorAction::Abort:
                throw AbortError();
            case ErrorAction::Fail:
                throw;
            }
        }
    }
    m_lockedRow = row;
    // Edit what is stored now, not what was read when the page was fetched.
    QList<Record> fresh;
    try {
        fresh = seek(keyOf(m_rows.at(m_pos)), true, true, 1);
    } catch (...) {
        unlockCurrent();
        throw;
    }
    if (!fresh.isEmpty() && fresh.first().rowId() == row)
        m_rows[m_pos] = fresh.first();
    m_original = m_rows.at(m_pos);
    m_buffer = m_original;
    m_dirty = QList<bool>(m_layout->count(), false);
    m_modified = false;
    m_state = State::Edit;
}

void TableComponent::unlockCurrent()
{
    if (m_lockedRow != 0) {
        const qint64 row = m_lockedRow;
        m_lockedRow = 0;
        m_db.locker().unlock(m_table->sqlName(), row);
    }
}

void TableComponent::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_state = State::Browse;
    m_buffer = Record();
    m_modified = false;
    unlockCurrent();
}

void TableComponent::assignAutoIncrements()
{
    for (int i = 0; i < m_layout->storedCount(); ++i) {
        const RecordLayout::Field &f = m_layout->at(i);
        if (f.type != FieldType::AutoInc || !m_buffer.value(i).isNull())
            continue;
        m_buffer.setValue(i, nextAutoIncrement(m_db, *m_table, f.name));
        m_dirty[i] = true;
    }
}

void TableComponent::lockNumbering(Database &db, const QString &scope)
{
    if (db.engine() == Engine::Postgresql) {
        // Serialise the numbering between sessions until the transaction
        // ends (SQLite's write transaction already does).
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {QVariant(db.location() + QLatin1Char('.') + scope)});
    }
}

qint64 TableComponent::nextAutoIncrement(Database &db, const TableDef &table, const QString &field)
{
    lockNumbering(db, table.sqlName() + QLatin1Char('.') + field);
    const QVariant max = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(q(field), q(table.sqlName())));
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

void TableComponent::doInsert()
{
    Transaction tx(m_db);
    assignAutoIncrements();
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < m_layout->storedCount(); ++i) {
        const RecordLayout::Field &f = m_layout->at(i);
        cols.append(q(f.name));
        marks.append(QStringLiteral("?"));
        params.append(m_db.dialect().toEngine(f.type, m_buffer.value(i)));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                            .arg(q(m_table->sqlName()), cols.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")), q(rowIdColumn()));
    QSqlQuery query = m_db.exec(sql, params);
    if (query.next())
        m_buffer.setRowId(query.value(0).toLongLong());
    query.finish();
    m_db.noteChanged(m_table->sqlName());
    tx.commit();
}

void TableComponent::doUpdate()
{
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < m_layout->storedCount(); ++i) {
        if (!m_dirty.at(i))
            continue;
        sets.append(q(m_layout->at(i).name) + QStringLiteral(" = ?"));
        params.append(m_db.dialect().toEngine(m_layout->at(i).type, m_buffer.value(i)));
    }
    if (sets.isEmpty())
        return;
    // Never over another session's lock: a session whose connection was
    // ended lost its locks, and another may have taken this one since.
    if (m_lockedRow != 0)
        m_db.locker().confirm(m_table->sqlName(), m_lockedRow);
    params.append(m_buffer.rowId());
    m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(q(m_table->sqlName()), sets.join(QStringLiteral(", ")), q(rowIdColumn())),
              params);
    m_db.noteChanged(m_table->sqlName());
}

namespace {

// A record is not posted without its key: an empty text is stored as NULL,
// and the unique index of the key lets any number of NULLs through. A new
// record needs every key field (an automatic number is given at insert); a
// record being edited needs the key fields it changed, so that a stored
// record with an incomplete key can still be edited in its other fields.
void checkKey(const TableDef &table, const Record &buffer, const QList<bool> &dirty, bool inserting)
{
    const RecordLayout &layout = buffer.layout();
    for (const QString &name : table.primaryKey) {
        const int i = layout.indexOf(name);
        if (i < 0 || (!inserting && !dirty.value(i)))
            continue;
        const RecordLayout::Field &f = layout.at(i);
        const QVariant v = buffer.value(i);
        if (f.type == FieldType::AutoInc && inserting)
            continue;
        const bool text = f.type == FieldType::Text || f.type == FieldType::Memo || f.type == FieldType::FmtMemo;
        const bool empty = !v.isValid() || v.isNull() || (text && v.toString().trimmed().isEmpty());
        if (empty)
            throw DatabaseError::reaction(EmptyKey, QStringLiteral("Error"), QStringLiteral("Codigo no válido"))
                .setField(f.name);
    }
}

} // namespace

void TableComponent::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    for (;;) {
        try {
            if (m_beforePost) {
                // The steps and the write stand or fall together.
                Transaction tx(m_db);
                m_beforePost(*this);
                checkKey(*m_table, m_buffer, m_dirty, m_state == State::Insert);
                if (m_state == State::Insert)
                    doInsert();
                else
                    doUpdate();
                tx.commit();
                break;
            }
            checkKey(*m_table, m_buffer, m_dirty, m_state == State::Insert);
            if (m_state == State::Insert)
                doInsert();
            else
                doUpdate();
            break;
        } catch (const DatabaseError &e) {
            switch (handle(m_onPostError, e)) {
            case ErrorAction::Retry:
                continue;
            case ErrorAction::Abort:
                throw AbortError();
            case ErrorAction::Fail:
                throw;
            }
        }
    }
    const Record posted = m_buffer;
    m_state = State::Browse;
    m_buffer = Record();
    m_modified = false;
    unlockCurrent();
    positionOn(posted);
}

void TableComponent::remove()
{
    checkBrowse();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.isEmpty())
        throw DatabaseError(OtherError, QStringLiteral("No hay ningún registro que borrar"));
    const Record doomed = m_rows.at(m_pos);
    for (;;) {
        try {
            // The log entry and the delete stand or fall together. The lock
            // is checked inside the write transaction: on SQLite no other
            // session can take it between the check and the delete.
            RecordLocker &locker = m_db.locker();
            Transaction tx(m_db);
            if (locker.isLockedByOther(m_table->sqlName(), doomed.rowId()))
                throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
            if (m_beforeDelete)
                m_beforeDelete(*this);
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(m_table->sqlName()), q(rowIdColumn())),
                      {doomed.rowId()});
            m_db.noteChanged(m_table->sqlName());
            tx.commit();
            break;
        } catch (const DatabaseError &e) {
            switch (handle(m_onDeleteError, e)) {
            case ErrorAction::Retry:
                continue;
            case ErrorAction::Abort:
                throw AbortError();
            case ErrorAction::Fail:
                throw;
            }
        }
    }
    // The next record becomes current; the previous one at the end.
    QList<Record> rows = seek(keyOf(doomed), true, false, 1);
    if (!rows.isEmpty())
        landOn(std::move(rows));
    else
        last();
}

} // namespace molvar
