#include "ui/AppErrorPresenter.h"

#include "core/Log.h"

namespace korvel {

AppErrorPresenter::AppErrorPresenter(QObject* parent)
    : QObject(parent)
{
}

AppErrorPresenter& AppErrorPresenter::shared()
{
    // Never destroyed: pages may still report while the application winds down.
    static auto* instance = new AppErrorPresenter;
    return *instance;
}

void AppErrorPresenter::present(const QString& message)
{
    log::tagged("AppError", log::outside(message));
    setMessage(message);
}

void AppErrorPresenter::setMessage(std::optional<QString> message)
{
    if (m_message == message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged();
}

} // namespace korvel
