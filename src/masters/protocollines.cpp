/*
 * Keeps a cached list of one protocol's lines over its own ranged TableComponent, with the pending
 * record merged in, and reloads that list after each change. Row-addressed calls go through
 * select(), which saves a pending line on another row before moving the cursor by bookmark. The
 * row ids of inserted lines gather in m_ownRows, so that setProtocol can move them to a new code
 * and discardOwnLines can delete them, each in one transaction.
 */
#include "protocollines.h"

#include "databaseerror.h"
#include "datamodule.h"
#include "materiallookup.h"
#include "transaction.h"

namespace molvar {

namespace {

const QString kProtocol = QStringLiteral("Codigop");

} // namespace

ProtocolLines::ProtocolLines(DataModule &module)
    : m_module(module)
    , m_table(std::make_unique<TableComponent>(module.database(), QStringLiteral("protocolosl")))
{
    m_table->setOrderFields({kProtocol});
    // m_protocol is still 0 here, so the view shows the lines of code 0 until setProtocol is
    // called.
    m_table->setRange({m_protocol}, {m_protocol});
    m_table->open();
    reload();
}

ProtocolLines::~ProtocolLines()
{
    // A pending line is dropped, not posted, when the object goes.
    if (m_table->state() != TableComponent::State::Browse && m_table->isOpen())
        m_table->cancel();
}

void ProtocolLines::reload()
{
    m_lines.clear();
    const TableComponent::State state = m_table->state();
    if (state == TableComponent::State::Edit || state == TableComponent::State::Insert) {
        // The stored lines, with the pending one as it is being edited.
        const qint64 editing = state == TableComponent::State::Edit ? m_table->record().rowId() : 0;
        // Fetches up to 100000 lines from the start of the range.
        for (Record r : m_table->fetchAfter(nullptr, 100000))
            m_lines.append(r.rowId() == editing ? m_table->record() : r);
        // In insert state the record being typed goes after the stored lines, as the last row that
        // pendingRow() reports.
        if (state == TableComponent::State::Insert)
            m_lines.append(m_table->record());
        return;
    }
    m_lines = m_table->fetchAfter(nullptr, 100000);
}

int ProtocolLines::pendingRow() const
{
    switch (m_table->state()) {
    case TableComponent::State::Insert:
        return count() - 1;
    case TableComponent::State::Edit: {
        const qint64 id = m_table->record().rowId();
        for (int i = 0; i < count(); ++i)
            if (m_lines.at(i).rowId() == id)
                return i;
        return -1;
    }
    default:
        return -1;
    }
}

void ProtocolLines::setProtocol(double code, bool carryOwnLines)
{
    // The pending line is posted under the old code before anything moves.
    save();
    // Own lines move only when the code really changes: a new protocol typed as 7, then retyped as
    // 9, has its lines moved from 7 to 9.
    if (carryOwnLines && code != m_protocol && !m_ownRows.isEmpty()) {
        Transaction tx(m_table->database());
        for (const Record &line : std::as_const(m_lines)) {
            if (!m_ownRows.contains(line.rowId()))
                continue;
            if (!m_table->gotoBookmark(m_table->bookmarkOf(line)))
                continue;
            m_table->edit();
            m_table->setValue(kProtocol, code);
            m_table->post();
        }
        tx.commit();
    }
    m_protocol = code;
    m_table->setRange({code}, {code});
    reload();
}

bool ProtocolLines::select(int row)
{
    if (row < 0 || row >= count())
        return false;
    const int pending = pendingRow();
    if (pending == row)
        return true;
    if (pending >= 0) {
        // The row numbers stay: a saved line keeps its place.
        const Record target = m_lines.at(row);
        save();
        return m_table->gotoBookmark(m_table->bookmarkOf(target));
    }
    return m_table->gotoBookmark(m_table->bookmarkOf(m_lines.at(row)));
}

void ProtocolLines::setValue(int row, const QString &field, const QVariant &value)
{
    if (!select(row))
        throw DatabaseError(OtherError, QStringLiteral("No hay ninguna línea en curso"));
    // The first change of a browsed line puts it in edit state; later changes reuse that state.
    if (m_table->state() == TableComponent::State::Browse)
        m_table->edit();
    m_table->setValue(field, value);
    reload();
}

void ProtocolLines::save()
{
    const TableComponent::State state = m_table->state();
    if (state != TableComponent::State::Edit && state != TableComponent::State::Insert)
        return;
    m_table->post();
    // Only inserted lines become own rows; the id is read after the post.
    if (state == TableComponent::State::Insert)
        m_ownRows.append(m_table->record().rowId());
    reload();
}

void ProtocolLines::cancel()
{
    if (m_table->state() != TableComponent::State::Browse)
        m_table->cancel();
    reload();
}

void ProtocolLines::append()
{
    save();
    // last() comes first, so the new record follows the stored lines; its Codigop is set to the
    // current protocol at once.
    m_table->last();
    m_table->append();
    m_table->setValue(kProtocol, m_protocol);
    reload();
}

void ProtocolLines::remove(int row)
{
    if (row < 0 || row >= count())
        return;
    // An inserted line has no stored record, so dropping it is a cancel.
    if (row == pendingRow() && m_table->state() == TableComponent::State::Insert) {
        cancel();
        return;
    }
    if (!select(row))
        return;
    const qint64 id = m_table->record().rowId();
    m_table->remove();
    m_ownRows.removeAll(id);
    reload();
}

bool ProtocolLines::fillFromMaterial(int row, double materialCode)
{
    // The material is looked up before the line is touched, so an unknown code leaves the line
    // unchanged.
    const std::optional<Record> material = MaterialLookup::material(m_module, materialCode);
    if (!material)
        return false;
    if (!select(row))
        return false;
    if (m_table->state() == TableComponent::State::Browse)
        m_table->edit();
    m_table->setValue(QStringLiteral("Codigo"), materialCode);
    for (const QString &field : MaterialLookup::copiedFields())
        m_table->setValue(field, material->value(field));
    reload();
    return true;
}

void ProtocolLines::discardOwnLines()
{
    // A pending insert is dropped first, so only stored lines are left to delete.
    cancel();
    if (m_ownRows.isEmpty())
        return;
    Transaction tx(m_table->database());
    for (const Record &line : std::as_const(m_lines)) {
        if (m_ownRows.contains(line.rowId()) && m_table->gotoBookmark(m_table->bookmarkOf(line)))
            m_table->remove();
    }
    tx.commit();
    m_ownRows.clear();
    reload();
}

} // namespace molvar
