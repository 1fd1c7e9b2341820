/*
 * Builds the service objects once, in an order where each is made from those before it, and hands
 * out one shared set.
 */
#include "app/SystemServices.h"

#include "core/PrivateWorkFolder.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/LeftoverSweep.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "platform/linux/LinuxFileLocks.h"
#include "platform/linux/LogindClient.h"
#include "platform/linux/SyncfsVolumeFlusher.h"

#include <QDBusConnection>

namespace korvel {

SystemServices& SystemServices::shared()
{
    static auto* services = new SystemServices;
    return *services;
}

// Members initialise in the order the header declares them, not as listed here: the gate
// dereferences m_logind and the coordinator dereferences the gate and the flusher, so those must
// be declared first.
SystemServices::SystemServices()
    : m_logind(new LogindClient(QDBusConnection::systemBus()))
    , m_flusher(new SyncfsVolumeFlusher)
    , m_gate(new DeviceWriteGate(*m_logind))
    , m_coordinator(new StorageAccessCoordinator({ *m_gate, *m_logind, *m_logind, *m_flusher,
          [gate = m_gate](QString root, RunLeftovers::Files runFiles) {
              return LeftoverSweep::runInBackground(std::move(root), *gate, std::move(runFiles));
          },
          RunLeftovers::defaultJournal() }))
    , m_locks(new LinuxFileLocks)
{
}

PrivateWorkFolder& SystemServices::workFolder()
{
    // Made on the first call; the locks it refers to are never deleted, so they outlast its
    // destruction at exit.
    static PrivateWorkFolder folder { QString(), *m_locks };
    return folder;
}

} // namespace korvel
