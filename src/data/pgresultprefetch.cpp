/*
 * Reads the results of a libpq query on a background thread and hands them to take() in order,
 * with at most the ahead count waiting in the queue. The thread blocks while the queue is full and
 * marks the end with m_ended. The destructor stops it, lets it read the connection dry, and frees
 * every result that was never taken.
 */
#include "pgresultprefetch.h"

#include <libpq-fe.h>

namespace molvar {

PgResultPrefetch::PgResultPrefetch(pg_conn *conn, int ahead)
    : m_conn(conn)
    , m_ahead(size_t(ahead > 0 ? ahead : 1))
    , m_thread([this] { run(); })
{
}

PgResultPrefetch::~PgResultPrefetch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    m_thread.join();
    for (PGresult *r : m_queue)
        PQclear(r);
}

void PgResultPrefetch::run()
{
    for (;;) {
        PGresult *r = PQgetResult(m_conn);
        std::unique_lock lock(m_mutex);
        if (!r) {
            m_ended = true;
            lock.unlock();
            m_ready.notify_one();
            return;
        }
        if (m_stop) {
            // Nobody takes any more: the rest is read and dropped, so that
            // the connection ends idle.
            lock.unlock();
            PQclear(r);
            continue;
        }
        m_queue.push_back(r);
        m_ready.notify_one();
        m_room.wait(lock, [this] { return m_stop || m_queue.size() < m_ahead; });
    }
}

PGresult *PgResultPrefetch::take()
{
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [this] { return !m_queue.empty() || m_ended; });
    if (m_queue.empty())
        return nullptr;
    PGresult *r = m_queue.front();
    m_queue.pop_front();
    // Worked out under the lock: the reader waits only while the queue holds m_ahead results, so
    // it is woken only then.
    const bool wasFull = m_queue.size() + 1 >= m_ahead;
    lock.unlock();
    if (wasFull)
        m_room.notify_one();
    return r;
}

} // namespace molvar
