#include "account/KeychainSecretStore.h"

#include "core/Post.h"

#include <qt6keychain/keychain.h>

#include <QObject>

#include <algorithm>
#include <coroutine>

namespace korvel {

namespace {

SecretStoreError errorOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return SecretStoreError::refused(job.errorString());
    default:
        return SecretStoreError::unavailable(job.errorString());
    }
}

template <typename Job> std::unique_ptr<QKeychain::Job> makeJob(const QString& service, const QString& key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Jobs given up on, kept until the keyring answers them. Held from a pointer that is never freed:
// a job the keyring never answers lives to the end of the process, and is still reachable then.
std::vector<QKeychain::Job*>& unansweredJobs()
{
    static auto* jobs = new std::vector<QKeychain::Job*>;
    return *jobs;
}

void keepUntilAnswered(std::unique_ptr<QKeychain::Job> owned)
{
    QKeychain::Job* job = owned.release();
    unansweredJobs().push_back(job);
    // After the emission: qtkeychain still touches the job once its finished signal returns.
    QObject::connect(job, &QKeychain::Job::finished, job, [job] {
        std::erase(unansweredJobs(), job);
        job->deleteLater();
    });
}

} // namespace

struct KeychainSecretStore::Call {
    enum class End { waiting, answered, timedOut, closed };
    End end = End::waiting;
    std::coroutine_handle<> handle;
    Clock::TimerId timer = 0;
};

class KeychainSecretStore::CallAwaiter {
public:
    explicit CallAwaiter(std::shared_ptr<Call> call)
        : m_call(std::move(call))
    {
    }
    bool await_ready() const { return m_call->end != Call::End::waiting; }
    void await_suspend(std::coroutine_handle<> handle) { m_call->handle = handle; }
    Call::End await_resume() const { return m_call->end; }

private:
    std::shared_ptr<Call> m_call;
};

KeychainSecretStore::KeychainSecretStore(QString service, Nanos timeout)
    : m_service(std::move(service))
    , m_timeout(timeout)
{
}

KeychainSecretStore::~KeychainSecretStore()
{
    close();
}

void KeychainSecretStore::close()
{
    m_closed = true;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& call : waiting) {
        if (call->end != Call::End::waiting)
            continue;
        call->end = Call::End::closed;
        Clock::instance().cancel(call->timer);
        if (call->handle)
            call->handle.resume();
    }
}

int KeychainSecretStore::jobsAwaitingAnswer()
{
    return int(unansweredJobs().size());
}

QCoro::Task<std::optional<SecretStoreError>> KeychainSecretStore::finish(std::unique_ptr<QKeychain::Job>& job)
{
    if (m_closed)
        co_return SecretStoreError::unavailable(QStringLiteral("Korvel is closing."));
    auto call = std::make_shared<Call>();
    // Connected before the start, so that a job that ends at once is not missed. The waiter resumes
    // on a later turn: qtkeychain goes on using the job after its signal.
    QObject::connect(job.get(), &QKeychain::Job::finished, job.get(), [call] {
        if (call->end != Call::End::waiting)
            return;
        call->end = Call::End::answered;
        Clock::instance().cancel(call->timer);
        if (call->handle)
            resumeLater(call->handle);
    });
    // The time-out counts from the next turn of the event loop, when the job asks the keyring:
    // the caller's own work until then (the window's first build, at start) is not the keyring's.
    call->timer = Clock::instance().callAfter(Nanos(0), [call, timeout = m_timeout] {
        if (call->end != Call::End::waiting)
            return;
        call->timer = Clock::instance().callAfter(timeout, [call] {
            if (call->end != Call::End::waiting)
                return;
            call->end = Call::End::timedOut;
            if (call->handle)
                call->handle.resume();
        });
    });
    m_waiting.push_back(call);
    job->start();
    const Call::End end = co_await CallAwaiter(call);
    if (end == Call::End::answered) {
        std::erase(m_waiting, call);
        co_return std::nullopt;
    }
    // close() has already let go of the calls it ended.
    if (end == Call::End::timedOut)
        std::erase(m_waiting, call);
    keepUntilAnswered(std::move(job));
    if (end == Call::End::closed)
        co_return SecretStoreError::unavailable(QStringLiteral("Korvel is closing."));
    co_return SecretStoreError::unavailable(
        QStringLiteral("The keyring did not answer within %1 s.").arg(toSeconds(m_timeout)));
}

QCoro::Task<std::expected<std::optional<QString>, SecretStoreError>> KeychainSecretStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    if (auto unanswered = co_await finish(job))
        co_return std::unexpected(*unanswered);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::optional<QString>();
    if (job->error() != QKeychain::NoError)
        co_return std::unexpected(errorOf(*job));
    co_return std::optional<QString>(static_cast<QKeychain::ReadPasswordJob&>(*job).textData());
}

QCoro::Task<std::expected<void, SecretStoreError>> KeychainSecretStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    static_cast<QKeychain::WritePasswordJob&>(*job).setTextData(value);
    if (auto unanswered = co_await finish(job))
        co_return std::unexpected(*unanswered);
    if (job->error() != QKeychain::NoError)
        co_return std::unexpected(errorOf(*job));
    co_return {};
}

QCoro::Task<std::expected<void, SecretStoreError>> KeychainSecretStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    if (auto unanswered = co_await finish(job))
        co_return std::unexpected(*unanswered);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        co_return std::unexpected(errorOf(*job));
    co_return {};
}

} // namespace korvel
