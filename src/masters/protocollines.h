#pragma once

#include "record.h"
#include "tablecomponent.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace molvar {

class DataModule;

// The material lines of one protocol (`protocolosl.DB`, `Codigop` = the
// protocol's code) as the protocol editor works on them, in a view of its
// own: in their stored order, at most one line being edited or inserted
// at a time, as a grid over a table shows them.
//
//  - Lines are addressed by their row in lines(); a line being inserted
//    is the last row.
//  - Changing a line puts it in edit state; going to another line saves
//    the pending one first (the grid's row change posts).
//  - A new protocol's lines are saved under the code the header has while
//    they are written. The lines this object inserted are remembered, so
//    that a new protocol whose code changes takes them along (setProtocol
//    with `carryOwnLines`) and a new protocol that is abandoned leaves
//    none behind (discardOwnLines).
class ProtocolLines
{
public:
    explicit ProtocolLines(DataModule &module);
    ~ProtocolLines();
    ProtocolLines(const ProtocolLines &) = delete;
    ProtocolLines &operator=(const ProtocolLines &) = delete;

    TableComponent &table() const { return *m_table; }
    double protocol() const { return m_protocol; }

    // Shows the lines of protocol `code`; a pending line is saved first.
    // With `carryOwnLines`, the lines this object inserted under the old
    // code move to the new one (a new protocol whose code was retyped).
    void setProtocol(double code, bool carryOwnLines = false);

    // The lines as the grid shows them; the pending line as being edited.
    const QList<Record> &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    // The row being edited or inserted; -1 when none.
    int pendingRow() const;
    bool isPending() const { return pendingRow() >= 0; }

    // Makes `row` the current line; a pending line on another row is saved
    // first. False when there is no such row.
    bool select(int row);
    // Writes one field of a line (putting it in edit state).
    void setValue(int row, const QString &field, const QVariant &value);
    // Saves the pending line; nothing when there is none.
    void save();
    // Drops the pending line's changes (an inserted line disappears).
    void cancel();
    // "Añadir": saves the pending line and appends an empty one (code 0)
    // of this protocol, as the last row.
    void append();
    // "Suprimir": deletes the line of `row` (an inserted one is dropped).
    void remove(int row);
    // Copies material `materialCode` into the line of `row`: the code and
    // the material's description, supplier, distributor, brand, model and
    // batch. False (the line unchanged) when there is no such material.
    bool fillFromMaterial(int row, double materialCode);

    // Deletes the lines this object inserted (a new protocol that was not
    // kept), in one transaction.
    void discardOwnLines();

private:
    void reload();

    DataModule &m_module;
    std::unique_ptr<TableComponent> m_table;
    double m_protocol = 0;
    QList<Record> m_lines;
    QList<qint64> m_ownRows;
};

} // namespace molvar
