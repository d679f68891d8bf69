#pragma once

#include "record.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

namespace molvar {

class TableComponent;

// The rows of a detail component (the lines of one master record: the
// supplier prices or the materials of an article) as an editable grid
// model. The rows are few, so they are read whole, up to maxRows().
//
// One row at a time is edited, the component's edit buffer: typing in a
// cell of a row in browse state makes that row's record current and puts
// it in edit state; appendRow() adds a row in insert state after the last
// one. postRow() and cancelRow() end the edit. The model does not post on
// its own: its grid decides when (DetailGrid).
//
// Lookup fields cannot be written to a record; the value shown for one on
// the edited row can be set with setShownValue() until the edit ends.
// Failures of the component are shown through the prompt service.
class DetailRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString title;
        bool editable = true;
    };

    DetailRowsModel(TableComponent &rows, QList<Column> columns, QObject *parent = nullptr);
    ~DetailRowsModel() override;

    static constexpr int maxRows() { return 1000; }

    TableComponent &component() const { return m_rows; }
    const QList<Column> &columns() const { return m_columns; }
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes a typed value to the field of the row, putting the row in edit
    // state first when it is in browse state. False (the error shown) when
    // the field refuses it or another row is being edited.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Reads the rows again (the edit, if any, is cancelled first).
    void reload();

    // The row being edited or inserted; -1 when none is.
    int editingRow() const { return m_editRow; }
    bool isInserting() const { return m_inserting; }
    // Makes the record of a row current (a row in browse state only).
    bool moveTo(int row);
    // Puts a row in edit state (true at once for the row already edited);
    // false (the error shown) when it could not.
    bool beginEdit(int row);
    // Appends a row in insert state (the edit of another row is posted
    // first); false (the error shown) when it could not.
    bool appendRow();
    // Posts the edited row; false (the error shown) when the post failed,
    // and the row stays in edit state.
    bool postRow();
    void cancelRow();
    // Deletes the record of a row in browse state (an inserted row is
    // cancelled instead); false (the error shown) when it failed.
    bool removeRow(int row);

    // The value of a field on a row as the grid shows it.
    QVariant value(int row, const QString &field) const;
    void setShownValue(const QString &field, const QVariant &value);
    // Shows a row again after its record changed.
    void refreshRow(int row);
    // The row of the component's current record; -1 when no row holds it.
    int rowOfCurrent() const;

Q_SIGNALS:
    // A user value was written to a field of the edited row.
    void valueEdited(int row, const QString &field);

private:
    const Record &recordAt(int row) const;
    void editEnded();

    TableComponent &m_rows;
    QList<Column> m_columns;
    QList<Record> m_records;
    int m_editRow = -1;
    bool m_inserting = false;
    QHash<QString, QVariant> m_shown;  // by lower-case field name
};

} // namespace molvar
