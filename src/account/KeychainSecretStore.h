#pragma once

#include "account/SecretStore.h"
#include "core/Clock.h"

#include <chrono>
#include <memory>
#include <vector>

namespace QKeychain {
class Job;
}

namespace korvel {

// The desktop keyring through qtkeychain (the Secret Service on Linux), under one service name.
// qtkeychain's plain-text fallback stays off: without a keyring every call fails, and the caller
// decides what that means.
//
// Every call answers within answerTimeout: a Secret Service that never answers would otherwise
// hold it for D-Bus's own 25 s, and one waiting on an unlock prompt for good. A call that gives up
// (or that is still waiting when the store goes) leaves its keyring job running until the keyring
// answers it: libsecret calls back into the job, so it must outlive the answer.
class KeychainSecretStore final : public SecretStore {
public:
    static constexpr std::chrono::seconds answerTimeout { 10 };

    explicit KeychainSecretStore(QString service, Nanos timeout = answerTimeout);
    // Ends the calls still waiting, at once, as failed.
    ~KeychainSecretStore() override;
    KeychainSecretStore(const KeychainSecretStore&) = delete;
    KeychainSecretStore& operator=(const KeychainSecretStore&) = delete;

    QCoro::Task<std::expected<std::optional<QString>, SecretStoreError>> read(QString key) override;
    QCoro::Task<std::expected<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<std::expected<void, SecretStoreError>> remove(QString key) override;

    // Ends the calls still waiting, at once and on the caller's stack, and fails every later call
    // without asking the keyring: the application is closing and its event loop has ended.
    void close();

    // Keyring jobs whose callers gave up and that the keyring has not answered yet.
    static int jobsAwaitingAnswer();

private:
    struct Call;
    class CallAwaiter;
    // Starts the job and waits for its answer, the time-out or close(). Without an answer the job
    // is released to run on by itself and the result is the error to return.
    QCoro::Task<std::optional<SecretStoreError>> finish(std::unique_ptr<QKeychain::Job>& job);

    QString m_service;
    Nanos m_timeout;
    bool m_closed = false;
    std::vector<std::shared_ptr<Call>> m_waiting;
};

} // namespace korvel
