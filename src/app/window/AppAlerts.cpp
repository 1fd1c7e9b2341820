#include "app/window/AppAlerts.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace korvel {

AppAlerts::AppAlerts(QObject* parent)
    : QObject(parent)
{
}

AppAlerts::~AppAlerts()
{
    // Nobody will answer any more: every waiter hears "dismissed".
    for (auto& pending : m_queue)
        pending.reply->resolve(-1);
}

AppAlerts::Pending& AppAlerts::enqueue(Alert alert)
{
    if (alert.buttons.isEmpty())
        alert.buttons << QCoreApplication::translate("AppAlerts", "OK");
    m_queue.push_back(Pending { std::move(alert), std::make_shared<ReplySlot<int>>() });
    Pending& pending = m_queue.back();
    if (m_queue.size() == 1) {
        if (m_bringForward)
            m_bringForward();
        Q_EMIT presentedChanged();
    }
    return pending;
}

namespace {
// The waiting half of present(): only the slot crosses the suspension, never the alert's texts.
QCoro::Task<int> answerOf(std::shared_ptr<ReplySlot<int>> reply)
{
    co_return co_await reply->arm();
}
} // namespace

QCoro::Task<int> AppAlerts::present(Alert alert)
{
    auto reply = enqueue(std::move(alert)).reply;
    return answerOf(std::move(reply));
}

void AppAlerts::show(const QString& message, const QString& informativeText)
{
    enqueue(Alert { message, informativeText, {} }).notice = true;
}

void AppAlerts::answer(int index)
{
    if (m_queue.empty())
        return;
    Pending answered = std::move(m_queue.front());
    m_queue.pop_front();
    if (index < 0 || index >= answered.alert.buttons.size())
        index = -1;
    answered.reply->resolve(index);
    if (!m_queue.empty() && m_bringForward)
        m_bringForward();
    Q_EMIT presentedChanged();
}

void AppAlerts::withdraw(const std::shared_ptr<ReplySlot<int>>& reply)
{
    const auto it
        = std::find_if(m_queue.begin(), m_queue.end(), [&](const Pending& pending) { return pending.reply == reply; });
    if (it == m_queue.end())
        return;
    const bool shown = it == m_queue.begin();
    m_queue.erase(it);
    reply->resolve(-1);
    if (!shown)
        return;
    if (!m_queue.empty() && m_bringForward)
        m_bringForward();
    Q_EMIT presentedChanged();
}

void AppAlerts::inform(const QString& message, CancelToken withdrawn)
{
    // Told again while it is still up or waiting its turn (a second Ctrl+Q), a notice is not
    // queued twice: one Return closes it.
    const auto same = std::find_if(m_queue.begin(), m_queue.end(), [&](const Pending& pending) {
        return pending.notice && pending.alert.message == message && pending.alert.informativeText.isEmpty();
    });
    std::shared_ptr<ReplySlot<int>> reply;
    if (same != m_queue.end()) {
        reply = same->reply;
    } else {
        Pending& pending = enqueue(Alert { message, {}, {} });
        pending.notice = true;
        reply = pending.reply;
    }
    withdrawn.onCancel([self = QPointer<AppAlerts>(this), weak = std::weak_ptr<ReplySlot<int>>(reply)] {
        if (const auto pending = weak.lock(); pending && self)
            self->withdraw(pending);
    });
}

QCoro::Task<int> AppAlerts::ask(QString message, QString informativeText, QStringList buttons, CancelToken withdrawn)
{
    auto reply = enqueue(Alert { std::move(message), std::move(informativeText), std::move(buttons) }).reply;
    // The waiter is parked first, so that a withdrawal that comes at once still reaches it.
    QCoro::Task<int> answer = answerOf(reply);
    withdrawn.onCancel([self = QPointer<AppAlerts>(this), weak = std::weak_ptr<ReplySlot<int>>(reply)] {
        if (const auto pending = weak.lock(); pending && self)
            self->withdraw(pending);
    });
    return answer;
}

} // namespace korvel
