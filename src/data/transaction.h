#pragma once

namespace molvar {

class Database;

// Scope of a write transaction: commit() makes the changes stand; leaving
// the scope without it (an exception, an early return) rolls them back.
// Scopes nest: an inner one is a savepoint of the outer transaction, so a
// failed inner step (a post that a hook retries) can be undone alone.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();

private:
    Database &m_db;
    bool m_open = true;
};

} // namespace molvar
