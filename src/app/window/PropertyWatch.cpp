/*
 * Resolves a property by name through the target's meta-object and routes its notify signal to one
 * slot, which reads the value again and calls the handler if it differs from the last one seen.
 * The helpers below interpret such values.
 */
#include "app/window/PropertyWatch.h"

#include <QMetaEnum>
#include <QMetaProperty>

namespace korvel {

PropertyWatch::PropertyWatch(QObject* target, const char* name, Handler onChange, QObject* parent)
    : QObject(parent)
    , m_target(target)
    , m_name(name)
    , m_onChange(std::move(onChange))
{
    if (!target)
        return;
    const QMetaObject* meta = target->metaObject();
    const int index = meta->indexOfProperty(name);
    Q_ASSERT_X(index >= 0, "PropertyWatch", name);
    if (index < 0)
        return;
    m_last = meta->property(index).read(target);
    const QMetaProperty property = meta->property(index);
    if (property.hasNotifySignal()) {
        // The signal is known only at run time as a QMetaMethod, so the slot must be one too. The
        // text must match the slot's signature exactly.
        const int slot = staticMetaObject.indexOfSlot("targetNotified()");
        QObject::connect(target, property.notifySignal(), this, staticMetaObject.method(slot));
    }
}

QVariant PropertyWatch::value() const
{
    return m_target ? m_target->property(m_name.constData()) : QVariant();
}

void PropertyWatch::targetNotified()
{
    QVariant now = value();
    if (now == m_last)
        return;
    // Stored before the handler runs, so a notification the handler itself causes is compared with
    // the new value.
    m_last = now;
    if (m_onChange)
        m_onChange(now);
}

namespace published {

std::optional<QString> optionalText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

bool hasEnumKey(const QVariant& value, const char* key)
{
    const QMetaType type = value.metaType();
    if (type.flags().testFlag(QMetaType::IsEnumeration)) {
        if (const QMetaObject* scope = type.metaObject()) {
            // The enumeration's own name is the last part of its qualified type name.
            QByteArray name = type.name();
            // For example "korvel::Link::State" becomes "State"; without a colon lastIndexOf gives
            // -1 and the whole name stays.
            name = name.mid(name.lastIndexOf(':') + 1);
            const int index = scope->indexOfEnumerator(name.constData());
            if (index >= 0) {
                const QMetaEnum meta = scope->enumerator(index);
                return qstrcmp(meta.valueToKey(value.toInt()), key) == 0;
            }
        }
    }
    return value.toString() == QLatin1StringView(key);
}

} // namespace published

} // namespace korvel
