#pragma once

namespace korvel {

class DeviceWriteGate;
class FileLocks;
class LogindClient;
class PrivateWorkFolder;
class StorageAccessCoordinator;
class VolumeFlusher;

// The computer's services as the running application uses them (logind, the volume flush) and the
// storage objects built on them: the write gate and the storage coordinator. Created on first use
// and never destroyed: work on the thread pool and the quit's last steps may still reach them
// while the program ends.
class SystemServices {
public:
    static SystemServices& shared();

    LogindClient& logind() { return *m_logind; }
    DeviceWriteGate& writeGate() { return *m_gate; }
    StorageAccessCoordinator& storageCoordinator() { return *m_coordinator; }
    // The application's private work folder. Unlike the rest it is destroyed when the program
    // ends, and this run's folder with it.
    PrivateWorkFolder& workFolder();

private:
    SystemServices();

    LogindClient* m_logind;
    VolumeFlusher* m_flusher;
    DeviceWriteGate* m_gate;
    StorageAccessCoordinator* m_coordinator;
    FileLocks* m_locks;
};

} // namespace korvel
