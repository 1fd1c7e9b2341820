/*
 * Answers a keyring client's D-Bus calls from a map of items held in memory. Each message enters
 * at handleMessage, which counts and logs it, then either keeps it in a list or passes it to
 * answer, which sends an access error or whatever reply builds. The reply is chosen by interface,
 * member and object path, and reads or changes the map through search and storeItem. Items seeded
 * by a test take the same storeItem route as those a client creates, so both are found and
 * replaced by the same rules.
 */
#include "support/FakeSecretService.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace korvel::test {

// One secret on the wire: (oayays) — the session, its parameters, the value and its type.
struct FakeSecretValue {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The order of the fields is the wire format, so this operator and the one below must list them
// alike.
QDBusArgument& operator<<(QDBusArgument& arg, const FakeSecretValue& s)
{
    arg.beginStructure();
    arg << s.session << s.parameters << s.value << s.contentType;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, FakeSecretValue& s)
{
    arg.beginStructure();
    arg >> s.session >> s.parameters >> s.value >> s.contentType;
    arg.endStructure();
    return arg;
}

} // namespace korvel::test

// The macro has to stand at global scope, which is why the namespace closes before it and opens
// again after it.
Q_DECLARE_METATYPE(korvel::test::FakeSecretValue)

namespace korvel::test {

namespace {

using Attributes = QMap<QString, QString>;
using Secrets = QMap<QDBusObjectPath, FakeSecretValue>;

const QString root = QStringLiteral("/org/freedesktop/secrets");
const QString collection = QStringLiteral("/org/freedesktop/secrets/collection/login");
const QString defaultAlias = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString secretPrefix = QStringLiteral("org.freedesktop.Secret.");

// QtDBus can marshal these types only once they are registered, so the constructor calls this
// before it registers any object. The static makes it run once per process, however many services
// are created.
void registerTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<FakeSecretValue>();
        qDBusRegisterMetaType<Secrets>();
        qDBusRegisterMetaType<Attributes>();
        return true;
    }();
    (void)done;
}

QList<QDBusObjectPath> pathsOf(const QList<QString>& paths)
{
    QList<QDBusObjectPath> out;
    for (const QString& p : paths)
        out.append(QDBusObjectPath(p));
    return out;
}

// QtDBus hands over structures and maps as a QDBusArgument still to be unpacked, and simple types
// as plain values. An index past the end gives a default-constructed T.
template <typename T> T argumentAt(const QDBusMessage& message, int index)
{
    const QVariant value = message.arguments().value(index);
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

} // namespace

FakeSecretService::FakeSecretService(QDBusConnection connection, Behaviour behaviour)
    : m_connection(std::move(connection))
    , m_behaviour(behaviour)
{
    registerTypes();
    // SubPath sends calls for every path below the root here, so items created later need no
    // registration of their own. The name comes last: a client that sees it finds the objects in
    // place, and a failed object leaves it unclaimed.
    m_registered = m_connection.registerVirtualObject(root, this, QDBusConnection::SubPath)
        && m_connection.registerVirtualObject(QLatin1StringView(testPath), this, QDBusConnection::SingleNode)
        && m_connection.registerService(QLatin1StringView(serviceName));
}

FakeSecretService::~FakeSecretService()
{
    m_connection.unregisterService(QLatin1StringView(serviceName));
    m_connection.unregisterObject(QLatin1StringView(testPath));
    m_connection.unregisterObject(root, QDBusConnection::UnregisterTree);
}

void FakeSecretService::release()
{
    m_holding = false;
    if (m_behaviour == Behaviour::neverAnswers)
        return;
    // The list is emptied before answering, so a second release does not answer the same calls
    // again. They go out in order of arrival and are not counted twice.
    const auto held = std::exchange(m_held, {});
    for (const QDBusMessage& message : held)
        answer(message);
}

void FakeSecretService::addItem(const QString& key, const QString& service, const QByteArray& secret)
{
    storeItem({ { QStringLiteral("user"), key }, { QStringLiteral("server"), service },
                  { QStringLiteral("type"), QStringLiteral("plaintext") },
                  { QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain") } },
        key, secret);
}

QString FakeSecretService::introspect(const QString&) const
{
    return {};
}

bool FakeSecretService::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    // Handled before the counting and the holding: with three keyring calls held, "Asked" still
    // gets its answer, and it is 3.
    if (message.path() == QLatin1StringView(testPath)) {
        if (message.member() == QLatin1StringView("Asked"))
            m_connection.send(message.createReply(m_calls));
        else
            m_connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }
    ++m_calls;
    m_callLog.append(message.interface() + QLatin1Char('.') + message.member());
    if (m_holding || m_behaviour == Behaviour::neverAnswers) {
        // Kept so that the caller's call stays open: it ends only with its own time-out.
        m_held.append(message);
        return true;
    }
    answer(message);
    return true;
}

void FakeSecretService::answer(const QDBusMessage& message)
{
    // The prefix covers the Service, Collection and Item interfaces. Property reads fall outside
    // it and are answered even when the behaviour is to refuse.
    if (m_behaviour == Behaviour::refuses && message.interface().startsWith(secretPrefix)) {
        m_connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied")));
        return;
    }
    m_connection.send(reply(message));
}

// An item matches when it has all the wanted attributes, whatever else it has, so an empty query
// finds every item. Results follow the text order of the paths: one ending in /10 comes before /2.
QList<QString> FakeSecretService::search(const Attributes& attributes) const
{
    QList<QString> found;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        bool matches = true;
        for (auto a = attributes.cbegin(); a != attributes.cend() && matches; ++a)
            matches = it->attributes.value(a.key()) == a.value();
        if (matches)
            found.append(it.key());
    }
    return found;
}

QString FakeSecretService::storeItem(const Attributes& attributes, const QString& label, const QByteArray& secret)
{
    for (const QString& path : search(attributes)) {
        // The search also finds items with extra attributes, so equality is checked again: storing
        // {user: a} leaves an item {user: a, server: b} alone and makes a new one.
        if (m_items.value(path).attributes == attributes) {
            m_items[path].secret = secret;
            m_items[path].label = label;
            return path;
        }
    }
    // Numbers are not reused: after items 1 and 2, deleting 1 makes the next one 3.
    const QString path = collection + QLatin1Char('/') + QString::number(m_nextItem++);
    m_items.insert(path, Item { attributes, label, secret });
    return path;
}

QDBusMessage FakeSecretService::reply(const QDBusMessage& message)
{
    const QString interface = message.interface();
    const QString member = message.member();
    const QString path = message.path();
    // In the Secret Service API the path "/" means that no prompt is needed.
    const QDBusObjectPath noPrompt(QStringLiteral("/"));

    if (interface == QLatin1StringView("org.freedesktop.DBus.Properties")) {
        QVariantMap properties;
        if (path == root)
            properties.insert(QStringLiteral("Collections"), QVariant::fromValue(pathsOf({ collection })));
        if (member == QLatin1StringView("GetAll"))
            return message.createReply(properties);
        // Argument 0 is the interface name, which is not looked at; argument 1 names the property.
        const QString name = argumentAt<QString>(message, 1);
        if (!properties.contains(name))
            return message.createErrorReply(QDBusError::InvalidArgs, name);
        return message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name))));
    }
    if (interface == QLatin1StringView("org.freedesktop.Secret.Service")) {
        if (member == QLatin1StringView("OpenSession")) {
            // libsecret asks for an encrypted session first, and this particular error makes it
            // try again with "plain".
            if (argumentAt<QString>(message, 0) != QLatin1StringView("plain"))
                return message.createErrorReply(QDBusError::NotSupported, QStringLiteral("Only plain sessions"));
            return message.createReply({ QVariant::fromValue(QDBusVariant(QString())),
                QVariant::fromValue(QDBusObjectPath(root + QStringLiteral("/session/1"))) });
        }
        if (member == QLatin1StringView("SearchItems")) {
            const auto found = search(argumentAt<Attributes>(message, 0));
            // The two lists are the unlocked and the locked items; nothing here is ever locked, so
            // the second is empty.
            return message.createReply(
                { QVariant::fromValue(pathsOf(found)), QVariant::fromValue(QList<QDBusObjectPath>()) });
        }
        if (member == QLatin1StringView("GetSecrets")) {
            const auto wanted = argumentAt<QList<QDBusObjectPath>>(message, 0);
            const auto session = argumentAt<QDBusObjectPath>(message, 1);
            Secrets secrets;
            for (const QDBusObjectPath& item : wanted) {
                // An unknown path is left out of the reply and does not fail the whole call.
                if (m_items.contains(item.path()))
                    secrets.insert(item,
                        FakeSecretValue {
                            session, {}, m_items.value(item.path()).secret, QStringLiteral("text/plain") });
            }
            return message.createReply(QVariant::fromValue(secrets));
        }
        if (member == QLatin1StringView("Unlock")) {
            return message.createReply({ message.arguments().value(0), QVariant::fromValue(noPrompt) });
        }
        if (member == QLatin1StringView("ReadAlias"))
            return message.createReply(QVariant::fromValue(QDBusObjectPath(collection)));
    }
    // Both paths lead to the same items, which get paths under the collection even when created
    // through the alias.
    if (interface == QLatin1StringView("org.freedesktop.Secret.Collection")
        && (path == collection || path == defaultAlias)) {
        if (member == QLatin1StringView("CreateItem")) {
            const auto properties = argumentAt<QVariantMap>(message, 0);
            const auto secret = argumentAt<FakeSecretValue>(message, 1);
            const QVariant attributes = properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes"));
            // The attributes sit in a variant inside the properties map, and argumentAt unpacks
            // only the outer map, so they may need unpacking here.
            const Attributes parsed = attributes.canConvert<QDBusArgument>()
                ? qdbus_cast<Attributes>(attributes.value<QDBusArgument>())
                : attributes.value<Attributes>();
            const QString label = properties.value(QStringLiteral("org.freedesktop.Secret.Item.Label")).toString();
            const QString item = storeItem(parsed, label, secret.value);
            return message.createReply({ QVariant::fromValue(QDBusObjectPath(item)), QVariant::fromValue(noPrompt) });
        }
        if (member == QLatin1StringView("SearchItems"))
            return message.createReply(QVariant::fromValue(pathsOf(search(argumentAt<Attributes>(message, 0)))));
    }
    // Once deleted, an item's path is no longer in the map, and a second Delete ends in the error
    // below.
    if (interface == QLatin1StringView("org.freedesktop.Secret.Item") && m_items.contains(path)) {
        if (member == QLatin1StringView("Delete")) {
            m_items.remove(path);
            return message.createReply(QVariant::fromValue(noPrompt));
        }
    }
    return message.createErrorReply(QDBusError::UnknownMethod, interface + QLatin1Char('.') + member);
}

} // namespace korvel::test
