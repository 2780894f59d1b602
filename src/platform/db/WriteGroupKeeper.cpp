#include "platform/db/WriteGroupKeeper.h"

#include "platform/db/SqliteSession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace db
{

namespace
{

using Clock = std::chrono::steady_clock;

struct OpenGroup {
    SqliteSession *session;
    std::thread::id thread;
    Clock::time_point due;
};

struct Keeper {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<OpenGroup> groups;
    std::atomic<int> count{0};
    bool started = false;
};

// Never destroyed: sessions may end their groups while the process exits.
Keeper &keeper()
{
    static Keeper *const k = new Keeper;
    return *k;
}

} // namespace

void WriteGroupKeeper::opened(SqliteSession *session, int milliseconds)
{
    Keeper &k = keeper();
    std::lock_guard<std::mutex> guard(k.mutex);
    // a keeper that waits for an earlier group wakes in time for this one too: woken only
    // when it waits for none
    const bool first = k.groups.empty();
    k.groups.push_back({session, std::this_thread::get_id(), Clock::now() + std::chrono::milliseconds(milliseconds)});
    k.count.store(int(k.groups.size()), std::memory_order_relaxed);
    if (!k.started) {
        k.started = true;
        std::thread(&WriteGroupKeeper::run).detach();
    }
    if (first)
        k.changed.notify_one();
}

void WriteGroupKeeper::closed(SqliteSession *session)
{
    Keeper &k = keeper();
    std::lock_guard<std::mutex> guard(k.mutex);
    std::erase_if(k.groups, [session](const OpenGroup &g) { return g.session == session; });
    k.count.store(int(k.groups.size()), std::memory_order_relaxed);
}

std::vector<SqliteSession *> WriteGroupKeeper::ofThisThread(const SqliteSession *except)
{
    std::vector<SqliteSession *> sessions;
    Keeper &k = keeper();
    std::lock_guard<std::mutex> guard(k.mutex);
    for (const OpenGroup &g : k.groups)
        if (g.session != except && g.thread == std::this_thread::get_id())
            sessions.push_back(g.session);
    return sessions;
}

int WriteGroupKeeper::open()
{
    return keeper().count.load(std::memory_order_relaxed);
}

void WriteGroupKeeper::run()
{
    Keeper &k = keeper();
    std::unique_lock<std::mutex> lock(k.mutex);
    for (;;) {
        if (k.groups.empty()) {
            k.changed.wait(lock);
            continue;
        }
        const auto first = std::min_element(k.groups.begin(), k.groups.end(),
                                            [](const OpenGroup &a, const OpenGroup &b) { return a.due < b.due; });
        if (first->due > Clock::now()) {
            k.changed.wait_until(lock, first->due);
            continue;
        }
        SqliteSession *session = first->session;
        // taken while the session is registered: it cannot end before the commit below
        std::unique_lock<std::recursive_mutex> use(session->use_, std::try_to_lock);
        if (!use.owns_lock()) {
            first->due = Clock::now() + std::chrono::milliseconds(1);
            continue;
        }
        k.groups.erase(first);
        k.count.store(int(k.groups.size()), std::memory_order_relaxed);
        lock.unlock();
        try {
            // an error leaves the group lost, which the session's next request reports
            if (session->running_ == 0)
                session->endWriteGroup();
        } catch (...) {
        }
        use.unlock();
        lock.lock();
    }
}

} // namespace db
