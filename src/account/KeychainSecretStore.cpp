#include "account/KeychainSecretStore.h"

#include "core/ReplySlot.h"

#include <qt6keychain/keychain.h>

#include <memory>

namespace korvel {

namespace {

// Starts the job and waits for its end. Connected before the start, so that a job that ends at
// once is not missed.
QCoro::Task<> finish(QKeychain::Job& job)
{
    auto slot = std::make_shared<ReplySlot<bool>>();
    auto ticket = slot->arm();
    QObject::connect(&job, &QKeychain::Job::finished, &job, [slot] { slot->resolve(true); });
    job.start();
    co_await ticket;
}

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

template <typename Job> std::unique_ptr<Job> makeJob(const QString& service, const QString& key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::expected<std::optional<QString>, SecretStoreError>> KeychainSecretStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await finish(*job);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::optional<QString>();
    if (job->error() != QKeychain::NoError)
        co_return std::unexpected(errorOf(*job));
    co_return std::optional<QString>(job->textData());
}

QCoro::Task<std::expected<void, SecretStoreError>> KeychainSecretStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await finish(*job);
    if (job->error() != QKeychain::NoError)
        co_return std::unexpected(errorOf(*job));
    co_return {};
}

QCoro::Task<std::expected<void, SecretStoreError>> KeychainSecretStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await finish(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        co_return std::unexpected(errorOf(*job));
    co_return {};
}

} // namespace korvel
