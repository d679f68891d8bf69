#pragma once

#include <QList>

namespace molvar {

class TableComponent;

// A new master record that an editor stores before it is accepted, so that
// its detail rows (an article's materials and supplier prices, a clinic's
// dentists) have a record to belong to, and that "Cancelar" removes again
// together with every row added under it.
//
// The record component is in insert state when store() is called; from
// then on the editor works on it in edit state, as on any stored record.
// The detail components are cursors whose master is the record.
class DraftRecord
{
public:
    DraftRecord(TableComponent &record, QList<TableComponent *> details);

    // Posts the new record and puts it in edit state again. Does nothing
    // when it is stored already or not new. A refused post (an empty or
    // repeated code) throws as TableComponent::post does and stores nothing.
    void store();
    bool isStored() const { return m_stored; }

    // The editor was accepted: the record stays as posted.
    void keep();
    // The editor was cancelled: the record's edits are dropped, and the
    // detail rows under it and the record itself are deleted in one
    // transaction. When a delete fails nothing is removed, the record is in
    // edit state again and the error is passed on.
    void discard();

private:
    TableComponent &m_record;
    QList<TableComponent *> m_details;
    bool m_stored = false;
};

} // namespace molvar
