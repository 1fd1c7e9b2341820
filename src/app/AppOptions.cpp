#include "app/AppOptions.h"

namespace korvel {

std::expected<AppOptions, QString> AppOptions::parse(const QStringList& args)
{
    AppOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == u"--simulated-device") {
            o.simulatedDevice = true;
        } else if (a.startsWith(u"--simulated-firmware=")) {
            o.simulatedFirmware = a.mid(QStringLiteral("--simulated-firmware=").size());
            o.simulatedDevice = true;
        } else if (a.startsWith(u"--simulated-volume=")) {
            o.simulatedVolume = a.mid(QStringLiteral("--simulated-volume=").size());
            o.simulatedDevice = true;
        } else if (a == u"--launched-at-login") {
            o.launchedAtLogin = true;
        } else if (a == u"--wait-for-pid") {
            // The pid that follows is validated by the single-instance check; a missing or
            // unreadable value simply means there is nothing to wait for.
            if (i + 1 < args.size()) {
                bool ok = false;
                const qint64 pid = args.at(i + 1).toLongLong(&ok);
                if (ok)
                    o.waitForPid = pid;
                ++i;
            }
        } else if (a.startsWith(u"-platform") || a.startsWith(u"-style") || a.startsWith(u"-qml")) {
            // Qt's own options are consumed by QApplication.
        } else {
            return std::unexpected(QStringLiteral("unknown option: %1").arg(a));
        }
    }
    return o;
}

} // namespace korvel
