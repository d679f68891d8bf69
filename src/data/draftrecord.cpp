/*
 * Stores a new master record early and removes it again together with its detail rows. store()
 * posts the insert and reopens edit. keep() clears the stored flag, so a later discard() does
 * nothing. discard() cancels the edits and deletes every detail cursor's rows and then the record
 * inside one Transaction. If anything throws, it restores the record's position and edit state.
 */
#include "draftrecord.h"

#include "tablecomponent.h"
#include "transaction.h"

namespace molvar {

DraftRecord::DraftRecord(TableComponent &record, QList<TableComponent *> details)
    : m_record(record)
    , m_details(std::move(details))
{
}

void DraftRecord::store()
{
    if (m_stored || m_record.state() != TableComponent::State::Insert)
        return;
    m_record.post();
    m_stored = true;
    m_record.edit();
}

void DraftRecord::keep()
{
    m_stored = false;
}

void DraftRecord::discard()
{
    if (!m_stored)
        return;
    m_record.cancel();
    // Taken before the deletes so that, if they fail, the record can be found again after the
    // refresh.
    const TableComponent::Bookmark draft = m_record.bookmark();
    try {
        Transaction tx(m_record.database());
        for (TableComponent *detail : std::as_const(m_details)) {
            if (detail->state() != TableComponent::State::Browse)
                detail->cancel();
            detail->refresh();
            detail->first();
            while (!detail->isEmpty())
                detail->remove();
        }
        m_record.remove();
        tx.commit();
    } catch (...) {
        // Rolled back: the record and its rows are all still there.
        for (TableComponent *detail : std::as_const(m_details))
            detail->refresh();
        m_record.refresh();
        m_record.gotoBookmark(draft);
        m_record.edit();
        throw;
    }
    m_stored = false;
    for (TableComponent *detail : std::as_const(m_details))
        detail->refresh();
}

} // namespace molvar
