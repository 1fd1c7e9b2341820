#include "app/AppOptions.h"

namespace korvel {

std::optional<qint32> parseProcessId(QStringView text)
{
    // An optional sign and one or more digits, nothing else, within 32 bits.
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

std::expected<AppOptions, QString> AppOptions::parse(const QStringList& args)
{
    AppOptions o;
    bool seenWaitForPid = false;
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
        } else if (a.startsWith(u"--simulated-unanswered=")) {
            const QStringList parts = a.mid(QStringLiteral("--simulated-unanswered=").size()).split(u':');
            bool commandOk = false;
            bool countOk = false;
            const uint command = parts.value(0).toUInt(&commandOk, 16);
            const int count = parts.value(1).toInt(&countOk, 10);
            if (parts.size() != 2 || !commandOk || command > 0xFF || !countOk || count < 1)
                return std::unexpected(
                    QStringLiteral("--simulated-unanswered wants <command in hex>:<count>, not %1").arg(a));
            o.simulatedUnanswered.append({ static_cast<quint8>(command), count });
            o.simulatedDevice = true;
        } else if (a == u"--simulated-unreadable-volume") {
            o.simulatedUnreadableVolume = true;
            o.simulatedDevice = true;
        } else if (a == u"--launched-at-login") {
            o.launchedAtLogin = true;
        } else if (a == u"--wait-for-pid") {
            // Only the first occurrence counts. The value is not checked against this process
            // here (the single-instance check does that); an unreadable one means no wait.
            if (i + 1 < args.size()) {
                if (!seenWaitForPid)
                    o.waitForPid = parseProcessId(args.at(i + 1));
                ++i;
            }
            seenWaitForPid = true;
        } else if (a.startsWith(u"-platform") || a.startsWith(u"-style") || a.startsWith(u"-qml")) {
            // Qt's own options are consumed by QApplication.
        } else {
            return std::unexpected(QStringLiteral("unknown option: %1").arg(a));
        }
    }
    return o;
}

} // namespace korvel
