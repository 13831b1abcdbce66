#include "common/StatementThread.h"

#include <mysql.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace db::statement_thread {

namespace {

thread_local bool t_onWorker = false;
// Set once the worker has ended at the process's exit: statements of objects destroyed after it
// (a connection held by a static) run on the calling thread, as before there was a worker.
std::atomic<bool> g_ended{false};

struct Task {
    const std::function<void()>* work;
    std::exception_ptr failure;
    bool done = false;
};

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
        std::unique_lock lock(m_mutex);
        m_tasks.push_back(&task);
        m_wake.notify_all();
        m_finished.wait(lock, [&] { return task.done; });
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
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                break;
            Task* task = m_tasks.front();
            m_tasks.pop_front();
            lock.unlock();
            try {
                (*task->work)();
            } catch (...) {
                task->failure = std::current_exception();
            }
            lock.lock();
            task->done = true;
            m_finished.notify_all();
        }
        lock.unlock();
        mysql_thread_end();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<Task*> m_tasks;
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
