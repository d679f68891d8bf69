/*
 * Imports a folder of Paradox tables into an empty company database inside one transaction, which
 * a trial run rolls back. run checks the folder and that no company table has rows. For each
 * catalog table it finds the file by case-insensitive name and maps file fields to declared
 * fields. It converts each record, refusing rows with bad values or empty or duplicate keys, and
 * writes the rest through a RowWriter, numbering empty automatic fields last. Afterwards it
 * advances each invoice series, builds the search indexes and collects total differences, all
 * before the commit or rollback.
 */
#include "paradoximport.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "importedtotals.h"
#include "invoiceseries.h"
#include "paradoxtable.h"
#include "paradoxvalue.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "searchindex.h"
#include "tabledef.h"
#include "transaction.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTime>

#include <memory>

namespace molvar {

namespace {

// Progress is reported every thousand rows and once more at the end of each table.
constexpr qint64 kProgressEvery = 1000;

QString q(const QString &name)
{
    return Dialect::quote(name);
}

// The text a key value is compared by: texts byte for byte as the unique
// index compares them, numbers by value.
QString keyText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        // Negative zero is folded into zero, so -0.0 and 0.0 give one key. Seventeen significant
        // digits keep distinct doubles apart.
        return QString::number(v.toDouble() == 0 ? 0.0 : v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return v.toString();
    }
}

bool isTextType(FieldType type)
{
    // Only text-like fields are checked for blank values; other types count as empty only when
    // invalid.
    return type == FieldType::Text || type == FieldType::Memo || type == FieldType::FmtMemo;
}

// How the fields of one file feed the declared fields of its table.
struct FieldMap
{
    QList<int> source; // per declared field: the file's field, or -1
    // Report messages about fields left empty, fields that cannot be imported and extra fields in
    // the file.
    QStringList notes;
};

FieldMap mapFields(const TableDef &table, const QList<ParadoxField> &fields)
{
    FieldMap map;
    QList<bool> used(fields.size(), false);
    QStringList missing;
    for (const FieldDef &declared : table.fields) {
        int found = -1;
        for (int i = 0; i < fields.size(); ++i) {
            // Names match case-insensitively and the first match wins, so a second file field
            // differing only in case feeds nothing.
            if (fields.at(i).name.compare(declared.name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            missing.append(declared.name);
        } else {
            used[found] = true;
            // A field of incompatible type is already marked used, so it is not listed as extra,
            // but it feeds nothing and its column stays empty.
            if (!ParadoxValue::compatible(fields.at(found).type, declared.type)) {
                map.notes.append(QStringLiteral("el campo %1 es de tipo %2 en el archivo y no se puede importar; queda vacío")
                                     .arg(declared.name, ParadoxField::typeName(fields.at(found).type)));
                found = -1;
            }
        }
        map.source.append(found);
    }
    if (!missing.isEmpty())
        map.notes.append(QStringLiteral("campos que no están en el archivo (quedan vacíos): %1")
                             .arg(missing.join(QStringLiteral(", "))));
    QStringList extra;
    for (int i = 0; i < fields.size(); ++i) {
        if (!used.at(i))
            extra.append(fields.at(i).name);
    }
    if (!extra.isEmpty())
        map.notes.append(QStringLiteral("campos del archivo que la tabla no tiene (no se importan): %1")
                             .arg(extra.join(QStringLiteral(", "))));
    return map;
}

// The files of the folder by lower-case name.
QHash<QString, QString> folderFiles(const QString &folder)
{
    QHash<QString, QString> files;
    // Hidden files are included. When two names differ only in case, the one listed later replaces
    // the earlier.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        files.insert(name.toLower(), name);
    return files;
}

} // namespace

ParadoxImport::ParadoxImport(Database &company)
    : m_db(company)
{
}

QString ParadoxImport::firstTableWithRows(Database &company)
{
    for (const TableDef *table : SchemaCatalog::instance().tables(DatabaseKind::Company)) {
        // A row in any company table stops the import; an invalid or null result means the table
        // is empty.
        const QVariant any = company.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(q(table->sqlName())));
        if (any.isValid() && !any.isNull())
            return table->sqlName();
    }
    return QString();
}

ParadoxImportReport ParadoxImport::run(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        throw DatabaseError(OtherError, QStringLiteral("No se puede leer la carpeta %1").arg(folder));
    const QString busy = firstTableWithRows(m_db);
    if (!busy.isEmpty()) {
        throw DatabaseError(OtherError,
                            QStringLiteral("La empresa no está vacía (la tabla %1 tiene datos): los datos de otra "
                                           "instalación solo se importan en una empresa nueva o vacía")
                                .arg(busy));
    }

    ParadoxImportReport report;
    report.dryRun = m_dryRun;
    const QHash<QString, QString> files = folderFiles(folder);

    // The writers are held outside the transaction's scope so that they
    // outlive it: a failed import rolls back first and then releases the
    // statements.
    std::vector<std::unique_ptr<RowWriter>> writers;
    // A trial run does all of it and rolls back, so that it reports what
    // the database itself would refuse, the counters and the differences.
    Transaction tx(m_db);

    for (const TableDef *table : SchemaCatalog::instance().tables(DatabaseKind::Company)) {
        ParadoxImportReport::Table result;
        result.table = table->sqlName();
        result.file = table->fileName;
        // Files are found by lower-cased name, so TABLE.DB and table.db both match, and the report
        // then names the file as found.
        const auto found = files.constFind(table->fileName.toLower());
        if (found == files.cend()) {
            result.status = ParadoxImportReport::Status::Missing;
            report.tables.append(result);
            continue;
        }
        result.file = *found;
        ParadoxTable source(QDir(folder).filePath(*found));
        // An unreadable file is reported and skipped while the other tables are still imported.
        if (!source.open()) {
            result.status = ParadoxImportReport::Status::Unreadable;
            result.problem = source.errorString();
            report.tables.append(result);
            continue;
        }
        result.codePage = source.codePage();
        const FieldMap map = mapFields(*table, source.fields());
        result.notes = map.notes;
        // A declared page that cannot be used is reported together with the page actually read.
        if (source.declaredCodePage() != source.codePage()) {
            result.notes.append(QStringLiteral("página de códigos %1 desconocida: se lee como %2")
                                    .arg(source.declaredCodePage())
                                    .arg(source.codePage()));
        }

        QList<int> keyFields;
        for (const QString &name : table->primaryKey)
            keyFields.append(table->fieldIndex(name));
        QList<int> autoFields;
        for (int i = 0; i < table->fields.size(); ++i) {
            if (table->fields.at(i).type == FieldType::AutoInc)
                autoFields.append(i);
        }
        // Automatic numbers left empty continue from the highest read, so
        // the rows are numbered after every stored value is known: the rows
        // with an empty one are held back until the end of the file.
        QList<qint64> highest(autoFields.size(), 0);
        QList<QVariantList> pending;
        QSet<QString> keys;

        // Each writer goes into the outer list, so its statements stay alive until after the
        // commit or rollback.
        writers.push_back(std::make_unique<RowWriter>(m_db, *table));
        RowWriter &writer = *writers.back();
        const auto store = [&](const QVariantList &values, qint64 row) {
            try {
                writer.insert(values);
            } catch (const DatabaseError &e) {
                // The error is rewrapped with the table and row number so the message locates the
                // row. It still propagates and ends the whole import.
                throw DatabaseError(e.code(),
                                    QStringLiteral("Tabla %1, fila %2: %3").arg(table->sqlName()).arg(row).arg(e.message()),
                                    e.detail());
            }
            ++result.imported;
        };

        const qint64 rows = source.rowCount();
        QVariantList read;
        QVariantList values;
        // Rows are numbered from 1 for messages and progress, while readRow takes a zero-based
        // index.
        for (qint64 row = 1; row <= rows; ++row) {
            if (m_progress && (row % kProgressEvery == 0))
                m_progress(table->sqlName(), row, rows);
            ++result.read;
            const auto refuse = [&](const QString &field, const QString &reason) {
                ++result.refused;
                report.refusals.append({table->sqlName(), row, field, reason});
            };
            if (!source.readRow(int(row - 1), read)) {
                refuse(QString(), source.errorString());
                continue;
            }
            // A fresh list of invalid variants for each row, so fields with no source stay empty.
            values = QVariantList(table->fields.size());
            bool refused = false;
            // The first refused field stops the conversion of the row, and only that reason is
            // recorded.
            for (int i = 0; i < table->fields.size() && !refused; ++i) {
                const int from = map.source.at(i);
                if (from < 0)
                    continue;
                const QString problem = ParadoxValue::convert(read.at(from), table->fields.at(i), values[i]);
                if (!problem.isEmpty()) {
                    refuse(table->fields.at(i).name, problem);
                    refused = true;
                }
            }
            if (refused)
                continue;
            // A record without its key could never be found again by it, and
            // unique indexes let any number of empty keys through.
            QString key;
            for (int i : std::as_const(keyFields)) {
                const FieldDef &field = table->fields.at(i);
                const QVariant &v = values.at(i);
                // Automatic key fields may still be empty here because they are numbered later.
                if (field.type != FieldType::AutoInc
                    && (!v.isValid() || (isTextType(field.type) && v.toString().trimmed().isEmpty()))) {
                    refuse(field.name, QStringLiteral("Codigo no válido: la clave no puede quedar vacía"));
                    refused = true;
                    break;
                }
                // Key parts are joined by 0x1f: "A" and 12 give "A", separator, "12", separator.
                key += keyText(v) + QLatin1Char('\x1f');
            }
            if (refused)
                continue;
            // Duplicates are caught in memory, so they are refused as rows before they reach the
            // writer.
            if (!keyFields.isEmpty() && keys.contains(key)) {
                refuse(QString(), QStringLiteral("clave duplicada (%1)").arg(table->primaryKey.join(QStringLiteral(", "))));
                continue;
            }
            keys.insert(key);
            bool numberLater = false;
            for (int k = 0; k < autoFields.size(); ++k) {
                const QVariant &v = values.at(autoFields.at(k));
                if (v.isValid())
                    highest[k] = qMax(highest.at(k), v.toLongLong());
                else
                    numberLater = true;
            }
            if (numberLater) {
                // The row number rides at the end of the held values and is taken off again before
                // the insert.
                values.append(row);
                pending.append(values);
                continue;
            }
            store(values, row);
        }
        for (QVariantList &held : pending) {
            const qint64 row = held.takeLast().toLongLong();
            for (int k = 0; k < autoFields.size(); ++k) {
                QVariant &v = held[autoFields.at(k)];
                if (!v.isValid())
                    v = int(++highest[k]);
            }
            store(held, row);
        }
        if (m_progress)
            m_progress(table->sqlName(), rows, rows);
        report.tables.append(result);
    }

    {
        // Each invoice series goes on after its highest imported invoice.
        QList<std::pair<QString, double>> highestInvoices;
        {
            // Finds the highest invoice number of each series among the imported invoices.
            QSqlQuery invoices = m_db.exec(QStringLiteral("SELECT %1, max(%2) FROM %3 GROUP BY %1")
                                               .arg(q(QStringLiteral("SERIE")), q(QStringLiteral("Numfra")),
                                                    q(QStringLiteral("cabfra"))));
            while (invoices.next())
                highestInvoices.append({invoices.value(0).toString(), invoices.value(1).toDouble()});
        }
        // Each series is reserved up to its highest number. The counters are then read back from
        // seriesfras for the report.
        for (const auto &[series, number] : std::as_const(highestInvoices))
            InvoiceSeries::reserve(m_db, series, number);
        QSqlQuery series = m_db.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                         .arg(q(QStringLiteral("Codigo")), q(QStringLiteral("Numero")),
                                              q(QStringLiteral("seriesfras"))));
        while (series.next())
            report.counters.append({series.value(0).toString(), series.value(1).toDouble()});
        // Releases the query's result before the indexes are created.
        series.finish();

        for (const SearchIndex &index : SearchIndex::all()) {
            const TableDef *table = SchemaCatalog::instance().table(index.table);
            // Only indexes whose table belongs to the company database are built here.
            if (table && table->database == DatabaseKind::Company)
                index.create(m_db);
        }
        report.differences = ImportedTotals::differences(m_db);
    }
    // The rollback of a trial run comes after the counters, indexes and differences have been
    // taken, so the report shows what a real import would leave.
    if (m_dryRun)
        tx.rollback();
    else
        tx.commit();
    return report;
}

} // namespace molvar
