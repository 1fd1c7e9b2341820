#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <type_traits>

namespace korvel {

// Awaits a future and resumes the awaiting coroutine from its thread's event loop, also when the
// future has finished already (co_await a named EventLoopResume). QCoro's own co_await on a
// QFuture goes straight on in that case, so whether the code after the await ran inside the
// caller or later from the event loop depended on which thread got there first: an object that
// starts work in its constructor could emit its signals before anyone had connected to them.
template <typename T> class EventLoopResume {
public:
    explicit EventLoopResume(QFuture<T> future)
        : m_future(std::move(future))
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        // A watcher set to a finished future reports it through the event loop.
        auto* watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, [watcher, awaiting] {
            watcher->deleteLater();
            awaiting.resume();
        });
        watcher->setFuture(m_future);
    }
    T await_resume()
    {
        if constexpr (std::is_void_v<T>)
            m_future.waitForFinished();
        else
            return m_future.result();
    }

private:
    QFuture<T> m_future;
};

// Runs blocking work (disk scans, copies, flushes, decoding) on the global thread pool and
// resumes the awaiting coroutine on its own thread, from its event loop, with the result.
//
// Name the work before awaiting it:
//     auto work = [shared] { ... };
//     auto result = co_await runBlocking(std::move(work));
// g++ 12 destroys a lambda or other temporary written inside a co_await expression twice, which
// over-releases whatever it captured (a shared_ptr, a QString).
template <typename F> auto runBlocking(F work) -> QCoro::Task<std::invoke_result_t<F>>
{
    // Named, not temporaries of the co_await expression (see above).
    EventLoopResume<std::invoke_result_t<F>> finished(QtConcurrent::run(std::move(work)));
    co_return co_await finished;
}

} // namespace korvel
