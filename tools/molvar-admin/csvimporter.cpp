#include "csvimporter.h"

#include "componentcatalog.h"
#include "csvreader.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "record.h"
#include "rowwriter.h"
#include "tabledef.h"
#include "tabletarget.h"
#include "transaction.h"
#include "valuetext.h"

#include <QFile>

namespace molvar {

namespace {

[[noreturn]] void refuseRow(qint64 row, qint64 line, const QString &field, const QString &problem,
                            int code = OtherError, const QString &detail = QString())
{
    const QString where = QStringLiteral("Fila %1 (línea %2 del archivo)").arg(row).arg(line);
    const QString message = field.isEmpty() ? QString(where + QStringLiteral(": ") + problem)
                                            : QString(where + QStringLiteral(", campo %1: %2").arg(field, problem));
    throw DatabaseError(code, message, detail);
}

// The next number of an automatic field: one past the highest stored. On
// PostgreSQL the numbering of the field is held, as a record insertion
// holds it, until the import's transaction ends.
qint64 nextAutoNumber(Database &db, const TableDef &table, const FieldDef &field)
{
    if (db.engine() == Engine::Postgresql) {
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
                {QVariant(db.location() + QLatin1Char('.') + table.sqlName() + QLatin1Char('.') + field.name)});
    }
    const QVariant max = db.scalar(QStringLiteral("SELECT max(%1) FROM %2")
                                       .arg(Dialect::quote(field.name), Dialect::quote(table.sqlName())));
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

} // namespace

CsvImporter::CsvImporter(Database &db)
    : m_db(db)
{
}

qint64 CsvImporter::importFile(const QString &table, const QString &path)
{
    TableTarget::resolve(m_db, table);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(OtherError, QStringLiteral("No se puede abrir el archivo %1: %2").arg(path, file.errorString()));
    return import(table, file);
}

qint64 CsvImporter::import(const QString &tableName, QIODevice &input)
{
    const TableDef &table = TableTarget::resolve(m_db, tableName);
    CsvReader reader(input);

    QStringList cells;
    if (!reader.next(cells))
        throw DatabaseError(OtherError, QStringLiteral("El archivo está vacío: falta la línea con los nombres de los campos"));
    // Calculated and lookup fields, as an export writes them after the
    // stored ones: their cells are left out, the values follow from the
    // stored fields.
    QStringList derived;
    if (const ComponentDef *main = ComponentCatalog::instance().mainComponentOf(table.sqlName())) {
        derived = main->calculated;
        for (const LookupDef &l : main->lookups)
            derived.append(l.name);
    }
    QList<int> columns; // declared field of each cell, -1 for a derived one
    for (const QString &cell : std::as_const(cells)) {
        const QString name = cell.trimmed();
        const int field = table.fieldIndex(name);
        if (field < 0 && derived.contains(name, Qt::CaseInsensitive)) {
            columns.append(-1);
            continue;
        }
        if (field < 0) {
            throw DatabaseError(OtherError, QStringLiteral("Línea %1 del archivo: campo desconocido «%2» en la tabla %3")
                                                .arg(reader.recordLine()).arg(name, table.sqlName()));
        }
        if (columns.contains(field)) {
            throw DatabaseError(OtherError, QStringLiteral("Línea %1 del archivo: el campo %2 aparece dos veces")
                                                .arg(reader.recordLine()).arg(table.fields.at(field).name));
        }
        columns.append(field);
    }

    QList<int> autoFields;
    for (int i = 0; i < table.fields.size(); ++i) {
        if (table.fields.at(i).type == FieldType::AutoInc)
            autoFields.append(i);
    }

    // The statement is prepared before the transaction so that it outlives
    // it: a failed import rolls back first and then releases the statement.
    RowWriter writer(m_db, table);
    Transaction tx(m_db);
    QList<qint64> nextAuto;
    for (int i : std::as_const(autoFields))
        nextAuto.append(nextAutoNumber(m_db, table, table.fields.at(i)));

    const QString keyNames = table.primaryKey.join(QStringLiteral(", "));
    QList<int> keyFields;
    for (const QString &name : table.primaryKey) {
        for (int i = 0; i < table.fields.size(); ++i) {
            if (table.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                keyFields.append(i);
        }
    }
    qint64 row = 0;
    QVariantList values;
    while (reader.next(cells)) {
        if (cells.size() == 1 && cells.first().isEmpty())
            continue;
        ++row;
        const qint64 line = reader.recordLine();
        if (cells.size() != columns.size()) {
            refuseRow(row, line, QString(),
                      QStringLiteral("tiene %1 campos y la cabecera %2").arg(cells.size()).arg(columns.size()));
        }
        values = QVariantList(table.fields.size());
        for (int c = 0; c < cells.size(); ++c) {
            if (columns.at(c) < 0)
                continue;
            const FieldDef &field = table.fields.at(columns.at(c));
            const QString &cell = cells.at(c);
            // What the table would not keep as it is: a NUL (the engines
            // end or refuse the text there) and a text longer than its
            // field (the table cuts it).
            if (cell.contains(QChar(0)))
                refuseRow(row, line, field.name, QStringLiteral("contiene un carácter nulo (NUL)"));
            if (field.type == FieldType::Text && Record::cutToWidth(cell, field.width) != cell) {
                refuseRow(row, line, field.name,
                          QStringLiteral("texto de %1 caracteres, más largo que el campo (%2)")
                              .arg(cell.size())
                              .arg(field.width));
            }
            const QString problem = ValueText::parse(field.type, cell, values[columns.at(c)]);
            if (!problem.isEmpty())
                refuseRow(row, line, field.name, problem);
        }
        // A record without its key could never be found again by it, and
        // unique indexes let any number of empty keys through.
        for (int i : std::as_const(keyFields)) {
            const FieldDef &field = table.fields.at(i);
            if (field.type == FieldType::AutoInc)
                continue;
            const QVariant &v = values.at(i);
            const bool text = field.type == FieldType::Text || field.type == FieldType::Memo
                              || field.type == FieldType::FmtMemo;
            if (!v.isValid() || v.isNull() || (text && v.toString().trimmed().isEmpty()))
                refuseRow(row, line, field.name, QStringLiteral("Codigo no válido: la clave no puede quedar vacía"),
                          EmptyKey);
        }
        for (int k = 0; k < autoFields.size(); ++k) {
            QVariant &v = values[autoFields.at(k)];
            if (v.isNull())
                v = int(nextAuto[k]++);
            else
                nextAuto[k] = qMax(nextAuto.at(k), v.toLongLong() + 1);
        }
        try {
            writer.insert(values);
        } catch (const DatabaseError &e) {
            if (e.code() == KeyViolation) {
                refuseRow(row, line, QString(), QStringLiteral("clave duplicada (%1)").arg(keyNames), e.code(),
                          e.detail());
            }
            refuseRow(row, line, QString(), e.message(), e.code(), e.detail());
        }
    }
    tx.commit();
    return row;
}

} // namespace molvar
