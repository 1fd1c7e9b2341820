#pragma once

#include "core/VolumeBlocks.h"
#include "pagekit/SidebarItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class AppErrorPresenter;
class CropStateStore;
class DeviceMediaWriter;
class ImportHistoryStore;
class PrivateWorkFolder;
class URLOpener;

// What the Photos, Videos and Background page works with beyond the device objects, handed in
// once by the shell: it outlives every page it serves, so that a write or a banner that ends after
// the user left the page still reaches the shell, which hears of it by the signals below.
class MediaPageServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the application.")

public:
    // Whether adding `adding` items keeps the page's folder within its capacity; a refusal has
    // been shown through `presenter` when it answers false.
    using CapacityCheck = std::function<QCoro::Task<bool>(
        SidebarItem item, std::optional<QString> mountPath, int adding, QPointer<AppErrorPresenter> presenter)>;

    struct Objects {
        // Where the application's own temporary copies live (dropped and picked items): only
        // files inside it are ever removed as temporary sources. Without one nothing counts as
        // temporary.
        PrivateWorkFolder* workFolder = nullptr;
        // Shows the volume's folder in the file manager; nothing is opened without one.
        URLOpener* urlOpener = nullptr;
        // The shared ones when none are given.
        AppErrorPresenter* presenter = nullptr;
        ImportHistoryStore* history = nullptr;
        CropStateStore* cropStates = nullptr;
        // The services' own writer over `history` when none is given.
        DeviceMediaWriter* writer = nullptr;
        // The folder counted afresh (StorageLimitCheck) when none is given.
        CapacityCheck capacityCheck;
        // For the services' own writer: the space left on a volume that does not refuse a write
        // beyond its size by itself (the simulated device's); none for a real volume.
        VolumeSpaceLeft volumeSpaceLeft;
    };

    // Nothing given: the defaults.
    MediaPageServices();
    explicit MediaPageServices(Objects objects, QObject* parent = nullptr);
    ~MediaPageServices() override;

    // As given, the defaults filled in.
    const Objects& objects() const { return m_objects; }
    PrivateWorkFolder* workFolder() const { return m_objects.workFolder; }
    URLOpener* urlOpener() const { return m_objects.urlOpener; }
    AppErrorPresenter* presenter() const;
    ImportHistoryStore& history() const;
    CropStateStore& cropStates() const;
    DeviceMediaWriter& writer() const { return *m_objects.writer; }
    QCoro::Task<bool> checkCapacity(
        SidebarItem item, std::optional<QString> mountPath, int adding, QPointer<AppErrorPresenter> presenter) const;

Q_SIGNALS:
    // A file reached the device (the sidebar's card counts it) …
    void mediaAdded();
    // … and the sync-complete banner's fly-out has ended, also once the page has gone.
    void syncAnimationDone();

private:
    Objects m_objects;
    std::unique_ptr<DeviceMediaWriter> m_ownWriter;
};

} // namespace korvel
