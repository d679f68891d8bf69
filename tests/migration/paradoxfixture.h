#pragma once

// Paradox tables written with pxlib itself, for the tests of the reader and
// the import. Texts are given as the bytes of the table's code page, so
// that the tests decide what the file holds.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace molvar::test {

struct PxColumn
{
    const char *name;
    int type;   // pxfAlpha, pxfDate, ...
    int length; // bytes in the record
};

struct PxTable
{
    int codePage = 1252;
    QList<PxColumn> columns;
    // One value per column: QByteArray for texts, memos and bytes, double
    // for numbers and money, int for short, long and autoinc, bool, QDate,
    // QTime, QDateTime; an invalid QVariant for an empty field.
    QList<QVariantList> rows;
};

inline bool hasBlobs(const PxTable &table)
{
    for (const PxColumn &c : table.columns) {
        if (c.type == pxfMemoBLOb || c.type == pxfFmtMemoBLOb || c.type == pxfBLOb || c.type == pxfGraphic
            || c.type == pxfOLE)
            return true;
    }
    return false;
}

// Writes `table` to `path` (and its .MB beside it when it has memos).
inline void writeParadox(const QString &path, const PxTable &table)
{
    pxdoc_t *doc = PX_new();
    const int n = int(table.columns.size());
    auto *fields = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * size_t(n), "fields"));
    for (int i = 0; i < n; ++i) {
        fields[i].px_fname = PX_strdup(doc, table.columns.at(i).name);
        fields[i].px_ftype = char(table.columns.at(i).type);
        fields[i].px_flen = table.columns.at(i).length;
        fields[i].px_fdc = 0;
    }
    const QByteArray file = QFile::encodeName(path);
    if (PX_create_file(doc, fields, n, file.constData(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_file failed");
    doc->px_head->px_doscodepage = table.codePage;
    if (hasBlobs(table)) {
        QByteArray blob = file;
        blob.chop(2);
        blob += "MB";
        if (PX_set_blob_file(doc, blob.constData()) < 0)
            throw std::runtime_error("PX_set_blob_file failed");
    }
    QList<QByteArray> keep; // the bytes the values point to
    for (const QVariantList &row : table.rows) {
        auto **values = static_cast<pxval_t **>(std::malloc(sizeof(pxval_t *) * size_t(n)));
        for (int i = 0; i < n; ++i) {
            MAKE_PXVAL(doc, values[i]);
            pxval_t *v = values[i];
            const PxColumn &c = table.columns.at(i);
            const QVariant value = i < row.size() ? row.at(i) : QVariant();
            v->type = c.type;
            if (!value.isValid()) {
                v->isnull = 1;
                continue;
            }
            switch (c.type) {
            case pxfDate:
                v->value.lval = long(value.toDate().toJulianDay() - 1721425);
                break;
            case pxfTime:
                v->value.lval = value.toTime().msecsSinceStartOfDay();
                break;
            case pxfTimestamp: {
                const QDateTime dt = value.toDateTime();
                v->value.dval = double(dt.date().toJulianDay() - 1721425) * 86400000.0
                                + dt.time().msecsSinceStartOfDay();
                break;
            }
            case pxfShort:
            case pxfLong:
            case pxfAutoInc:
            case pxfLogical:
                v->value.lval = value.toInt();
                break;
            case pxfNumber:
            case pxfCurrency:
                v->value.dval = value.toDouble();
                break;
            default: {
                keep.append(value.toByteArray());
                v->value.str.val = keep.last().data();
                v->value.str.len = int(keep.last().size());
                break;
            }
            }
        }
        if (PX_insert_record(doc, values) < 0)
            throw std::runtime_error("PX_insert_record failed");
        for (int i = 0; i < n; ++i)
            doc->free(doc, values[i]);
        std::free(values);
    }
    PX_close(doc);
    PX_delete(doc);
}

} // namespace molvar::test
