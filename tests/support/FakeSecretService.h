#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QMap>
#include <QString>

namespace korvel::test {

// The desktop keyring's Secret Service (org.freedesktop.secrets) as a test registers it on a bus
// of its own, under the real names, paths and interfaces, speaking the "plain" session that
// libsecret falls back to. Enough of the service for libsecret's lookup, store and clear: the
// service object, one collection (also under the alias "default") and its items.
//
// A second object, /org/korvel/test (interface org.korvel.test.SecretService), answers "Asked"
// with the number of calls the service has had, whatever it does with them: a test process on
// the other side of the bus waits on it before it lets time pass.
class FakeSecretService : public QDBusVirtualObject {
public:
    enum class Behaviour {
        stores, // answers every call, keeps what it is given
        refuses, // answers every call of the keyring's own interfaces with "access denied"
        neverAnswers, // takes every call and answers none
    };

    struct Item {
        QMap<QString, QString> attributes;
        QString label;
        QByteArray secret;
    };

    static constexpr const char* serviceName = "org.freedesktop.secrets";
    static constexpr const char* testPath = "/org/korvel/test";
    static constexpr const char* testInterface = "org.korvel.test.SecretService";

    // Registers the service on `connection`; isRegistered() tells whether it took the name.
    FakeSecretService(QDBusConnection connection, Behaviour behaviour);
    ~FakeSecretService() override;

    bool isRegistered() const { return m_registered; }
    Behaviour behaviour() const { return m_behaviour; }

    // While held, calls are kept unanswered; release() answers them as the behaviour says (a
    // service that never answers keeps them still).
    void hold() { m_holding = true; }
    void release();

    // An item the keyring already holds, as qtkeychain stores a text: under its key and service.
    void addItem(const QString& key, const QString& service, const QByteArray& secret);
    QList<Item> items() const { return m_items.values(); }
    int calls() const { return m_calls; }
    // "Interface.Member" of every call so far, in order.
    const QStringList& callLog() const { return m_callLog; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void answer(const QDBusMessage& message);
    QDBusMessage reply(const QDBusMessage& message);
    QList<QString> search(const QMap<QString, QString>& attributes) const;
    QString storeItem(const QMap<QString, QString>& attributes, const QString& label, const QByteArray& secret);

    QDBusConnection m_connection;
    Behaviour m_behaviour;
    bool m_registered = false;
    bool m_holding = false;
    QList<QDBusMessage> m_held;
    QMap<QString, Item> m_items; // by object path
    int m_nextItem = 1;
    int m_calls = 0;
    QStringList m_callLog;
};

} // namespace korvel::test
