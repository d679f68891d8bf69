#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct pg_conn;
struct pg_result;

namespace molvar {

// Reads the results of a statement sent in single-row mode on a thread of
// its own, a bounded number ahead of the reader: receiving and parsing the
// rows (libpq's share of a long scan) then overlaps with what the reader
// does with each row. From construction to destruction the connection
// belongs to that thread; the owner only takes results and may cancel the
// statement (PQcancel, which libpq allows from any thread).
class PgResultPrefetch
{
public:
    PgResultPrefetch(pg_conn *conn, int ahead);
    // Drops what was not taken, after reading the connection to the end of
    // the statement's results: the connection is idle again.
    ~PgResultPrefetch();
    PgResultPrefetch(const PgResultPrefetch &) = delete;
    PgResultPrefetch &operator=(const PgResultPrefetch &) = delete;

    // The next result, as PQgetResult would give it (the caller clears it);
    // null once the statement's results have all been taken.
    pg_result *take();

private:
    void run();

    pg_conn *m_conn;
    const size_t m_ahead;
    std::mutex m_mutex;
    std::condition_variable m_ready; // a result was queued, or the end came
    std::condition_variable m_room;  // a result was taken, or stop
    std::deque<pg_result *> m_queue;
    bool m_ended = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace molvar
