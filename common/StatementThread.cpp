#include "common/StatementThread.h"

#include <mysql.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace db::statement_thread {

namespace {

thread_local bool t_onWorker = false;
// Set once the worker has ended at the process's exit: statements of objects destroyed after it
// (a connection held by a static) run on the calling thread.
std::atomic<bool> g_ended{false};

struct Task {
    const std::function<void()>* work;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
};

// Statements come in quick succession and take microseconds; waiting this long before sleeping
// saves the two thread switches per statement that sleeping costs.
constexpr auto kSpin = std::chrono::microseconds(50);

template <typename Ready>
bool spinUntil(const Ready& ready)
{
    const auto until = std::chrono::steady_clock::now() + kSpin;
    do {
        if (ready())
            return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

class Worker {
public:
    Worker() : m_thread([this] { loop(); }) {}
    ~Worker()
    {
        g_ended = true;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void call(const std::function<void()>& work)
    {
        Task task{&work, nullptr};
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(&task);
            m_queued.fetch_add(1, std::memory_order_release);
        }
        m_wake.notify_all();
        if (!spinUntil([&] { return task.done.load(std::memory_order_acquire); })) {
            std::unique_lock lock(m_mutex);
            m_finished.wait(lock, [&] { return task.done.load(); });
        }
        if (task.failure)
            std::rethrow_exception(task.failure);
    }

private:
    void loop()
    {
        t_onWorker = true;
        mysql_thread_init();
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_tasks.empty() && !m_stopping) {
                lock.unlock();
                spinUntil([this] { return m_queued.load(std::memory_order_acquire) > 0; });
                lock.lock();
            }
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                break;
            Task* task = m_tasks.front();
            m_tasks.pop_front();
            m_queued.fetch_sub(1, std::memory_order_relaxed);
            lock.unlock();
            try {
                (*task->work)();
            } catch (...) {
                task->failure = std::current_exception();
            }
            lock.lock();
            task->done.store(true, std::memory_order_release);
            m_finished.notify_all();
        }
        lock.unlock();
        mysql_thread_end();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<Task*> m_tasks;
    std::atomic<int> m_queued{0};
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

void call(const std::function<void()>& work)
{
    if (t_onWorker || g_ended) {
        work();
        return;
    }
    // Started at the first statement, after the server: it ends before the server does at exit.
    static Worker worker;
    worker.call(work);
}

} // namespace db::statement_thread
