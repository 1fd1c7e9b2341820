#pragma once

#include "account/SecretStore.h"

namespace korvel {

// The desktop keyring through qtkeychain (the Secret Service on Linux), under one service name.
// qtkeychain's plain-text fallback stays off: without a keyring every call fails, and the caller
// decides what that means.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);

    QCoro::Task<std::expected<std::optional<QString>, SecretStoreError>> read(QString key) override;
    QCoro::Task<std::expected<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<std::expected<void, SecretStoreError>> remove(QString key) override;

private:
    QString m_service;
};

} // namespace korvel
