#pragma once

namespace molvar {

class Database;

// Scope of a write transaction: commit() makes the changes stand; leaving
// the scope without it (an exception, an early return) rolls them back.
// Scopes nest: an inner one joins the outer transaction.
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
