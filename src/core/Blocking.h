#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>

namespace korvel {

// Runs blocking work (disk scans, copies, flushes, decoding) on the global thread pool and
// resumes the awaiting coroutine on its own thread with the result.
//
// Name the work before awaiting it:
//     auto work = [shared] { ... };
//     auto result = co_await runBlocking(std::move(work));
// g++ 12 destroys a lambda or other temporary written inside a co_await expression twice, which
// over-releases whatever it captured (a shared_ptr, a QString).
template <typename F> auto runBlocking(F work) -> QCoro::Task<std::invoke_result_t<F>>
{
    co_return co_await QtConcurrent::run(std::move(work));
}

} // namespace korvel
