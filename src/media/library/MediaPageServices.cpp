/*
 * Gathers the objects a media page works with and fills the gaps. The constructor settles the
 * writer and the capacity check, so writer() and checkCapacity() can use them without a test. The
 * presenter and the two stores fall back to the shared instances on each call instead.
 */
#include "media/library/MediaPageServices.h"

#include "media/edit/CropStateStore.h"
#include "media/library/StorageLimitCheck.h"
#include "media/write/DeviceMediaWriter.h"
#include "media/write/ImportHistoryStore.h"
#include "ui/AppErrorPresenter.h"

namespace korvel {

MediaPageServices::MediaPageServices()
    : MediaPageServices(Objects {})
{
}

MediaPageServices::MediaPageServices(Objects objects, QObject* parent)
    : QObject(parent)
    , m_objects(std::move(objects))
{
    if (!m_objects.writer) {
        // m_ownWriter holds the ownership and m_objects.writer merely points at it; a writer
        // handed in is never deleted here.
        m_ownWriter = std::make_unique<DeviceMediaWriter>(m_objects.history, m_objects.volumeSpaceLeft);
        m_objects.writer = m_ownWriter.get();
    }
    if (!m_objects.capacityCheck)
        m_objects.capacityCheck = &StorageLimitCheck::check;
}

// Defined here because unique_ptr needs the complete DeviceMediaWriter to delete it, and the
// header only declares that type.
MediaPageServices::~MediaPageServices() = default;

AppErrorPresenter* MediaPageServices::presenter() const
{
    return m_objects.presenter ? m_objects.presenter : &AppErrorPresenter::shared();
}

ImportHistoryStore& MediaPageServices::history() const
{
    return m_objects.history ? *m_objects.history : ImportHistoryStore::shared();
}

CropStateStore& MediaPageServices::cropStates() const
{
    return m_objects.cropStates ? *m_objects.cropStates : CropStateStore::shared();
}

QCoro::Task<bool> MediaPageServices::checkCapacity(
    SidebarItem item, std::optional<QString> mountPath, int adding, QPointer<AppErrorPresenter> presenter) const
{
    return m_objects.capacityCheck(item, std::move(mountPath), adding, std::move(presenter));
}

} // namespace korvel
