/*
 * Caches the staging flag and signals only when a reread after an environment notification finds
 * it changed.
 */
#include "account/screens/StagingBannerModel.h"

#include "net/AppNotifications.h"
#include "net/ServerEnvironment.h"

namespace korvel {

StagingBannerModel::StagingBannerModel(QObject* parent)
    : QObject(parent)
    , m_isStaging(korvel::isStaging())
{
    connect(&AppNotifications::instance(), &AppNotifications::serverEnvironmentDidChange, this,
        &StagingBannerModel::reread);
}

void StagingBannerModel::reread()
{
    // Qualified because a bare isStaging() would name the member and compare the cache with
    // itself.
    const bool staging = korvel::isStaging();
    if (staging == m_isStaging)
        return;
    m_isStaging = staging;
    Q_EMIT isStagingChanged();
}

} // namespace korvel
