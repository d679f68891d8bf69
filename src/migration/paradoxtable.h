#pragma once

#include "paradoxfield.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace molvar {

class BlobFile;
class CodePageText;

// One Paradox table (.DB) read through pxlib, with the memos of the .MB
// beside it. Texts (alpha, memo, field names) come out in Unicode, decoded
// from the code page the header names. A file that is not a Paradox table
// or whose header or records are damaged gives an error naming the file;
// nothing here throws.
//
// Values of a row, by field type:
//   alpha, memo, fmt memo        QString (trailing blanks kept, NULs cut)
//   short, long, autoinc         int
//   number, currency, BCD        double
//   logical                      bool
//   date / time / timestamp      QDate / QTime / QDateTime
//   blob, OLE, graphic, bytes    QByteArray
// An empty field is an invalid QVariant; a broken date or time is a
// QVariant holding an invalid QDate, QTime or QDateTime.
class ParadoxTable
{
public:
    explicit ParadoxTable(const QString &path);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    // False with errorString() when the file cannot be read as a table.
    bool open();
    QString errorString() const { return m_error; }
    const QString &path() const { return m_path; }

    // The code page of the header, and the one used to decode (the same
    // unless the header names one this system cannot decode).
    int declaredCodePage() const { return m_declaredCodePage; }
    int codePage() const;
    const QList<ParadoxField> &fields() const { return m_fields; }
    int rowCount() const { return m_rowCount; }

    // Reads row `row` (0-based) into `values`, one per field. False with
    // errorString() when the record or one of its memos cannot be read.
    bool readRow(int row, QVariantList &values);

private:
    struct Doc;
    QString m_path;
    QString m_error;
    int m_declaredCodePage = 0;
    int m_rowCount = 0;
    QList<ParadoxField> m_fields;
    QList<int> m_offsets;
    QByteArray m_record;
    std::unique_ptr<Doc> m_doc;
    std::unique_ptr<CodePageText> m_text;
    std::unique_ptr<BlobFile> m_blobs;
};

} // namespace molvar
