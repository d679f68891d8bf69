/*
 * Ties a database transaction to a scope. The transaction begins on construction and is rolled
 * back on destruction unless commit() or rollback() ran first.
 */
#include "transaction.h"

#include "database.h"

namespace molvar {

Transaction::Transaction(Database &db)
    : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_open)
        return;
    // The flag is cleared before the database call, so a second commit() or rollback() does
    // nothing, and the destructor never issues another call.
    m_open = false;
    m_db.commit();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.rollback();
}

} // namespace molvar
