/*
 * Turns the command line into a filled AppOptions, or into a text that says what is wrong with it.
 * parse() walks the arguments once from left to right and hands the values to the small checkers
 * above it, which answer with a flag, an optional or a message. The first bad argument ends the
 * walk, so a half-filled result never gets out. Calls share nothing but two constant name lists;
 * checking a simulated volume also reads the current folder and the file system.
 */
#include "app/AppOptions.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace korvel {

namespace {

// Qt's own command-line options, which the application object consumes. Qt accepts them with one
// or two dashes; these take the next argument as their value...
const QStringList& qtOptionsWithValue()
{
    // Names stand without dashes, since qtOptionLength() strips one or two before the lookup. A
    // name listed here makes parse() skip the argument after it too, so a flag added here by
    // mistake would swallow a real option.
    static const QStringList names { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"), QStringLiteral("session"),
        QStringLiteral("display"), QStringLiteral("geometry"), QStringLiteral("title"), QStringLiteral("icon"),
        QStringLiteral("name"), QStringLiteral("style"), QStringLiteral("stylesheet"),
        QStringLiteral("qmljsdebugger") };
    return names;
}

// ...and these stand alone.
const QStringList& qtFlags()
{
    static const QStringList names { QStringLiteral("reverse"), QStringLiteral("testability"),
        QStringLiteral("widgetcount"), QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync") };
    return names;
}

// How many arguments from `arg` on are one of Qt's options: 0 when it is none of them.
qsizetype qtOptionLength(const QString& arg)
{
    if (!arg.startsWith(u'-'))
        return 0;
    // "-style" and "--style" both become "style" here.
    QStringView name = QStringView(arg).mid(arg.startsWith(u"--") ? 2 : 1);
    if (qtFlags().contains(name))
        return 1;
    // A value may be joined on: "-platform=xcb" is one argument, "-platform xcb" two. An empty
    // name, as in "-=x", matches neither list and gives 0.
    const qsizetype equals = name.indexOf(u'=');
    if (equals > 0)
        return qtOptionsWithValue().contains(name.left(equals)) ? 1 : 0;
    // The answer is 2 even when no argument follows; parse() then steps past the end and its loop
    // stops.
    return qtOptionsWithValue().contains(name) ? 2 : 0;
}

// A firmware version as the device reports it: an optional "V", then major, minor and patch
// numbers (the later ones may be left out) that fit the USB descriptor's 8, 4 and 4 bits.
bool isFirmwareVersion(QStringView text)
{
    if (text.startsWith(u'V') || text.startsWith(u'v'))
        text = text.mid(1);
    // Splitting an empty text still gives one empty piece, so "" and "V" fail the empty-piece test
    // below, as "1." and "1..2" do.
    const auto pieces = text.split(u'.');
    if (pieces.size() > 3)
        return false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces.at(i);
        // At most three digits also keeps toInt() below far from overflowing.
        if (piece.isEmpty() || piece.size() > 3)
            return false;
        for (QChar c : piece) {
            if (c < u'0' || c > u'9')
                return false;
        }
        // Only the first number has 8 bits: "16.1" passes, but "1.16" fails because 16 is above
        // 0xF.
        if (piece.toInt() > (i == 0 ? 0xFF : 0xF))
            return false;
    }
    return true;
}

// A size in bytes, or with K, M, G or T (powers of 1000, as storage is sold) and an optional "B".
std::optional<qint64> parseSize(QStringView text)
{
    // The "B" comes off first so that the unit letter is last: "8GB" becomes "8G", then "8" with a
    // unit of 1,000,000,000.
    if (text.endsWith(u'B') || text.endsWith(u'b'))
        text.chop(1);
    qint64 unit = 1;
    if (!text.isEmpty()) {
        switch (text.back().toUpper().unicode()) {
        case u'K':
            unit = 1'000;
            break;
        case u'M':
            unit = 1'000'000;
            break;
        case u'G':
            unit = 1'000'000'000;
            break;
        case u'T':
            unit = 1'000'000'000'000;
            break;
        }
        // A unit of 1 means the last character was no unit letter; it stays for the digit test to
        // judge.
        if (unit != 1)
            text.chop(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // toLongLong() alone would accept a sign or surrounding spaces, so "+8G" is turned away here.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 count = text.toLongLong(&ok);
    // Dividing the limit instead of multiplying the count avoids signed overflow, which is
    // undefined. With T, the largest count that passes is 9,223,372. Zero is refused as well.
    if (!ok || count <= 0 || count > std::numeric_limits<qint64>::max() / unit)
        return std::nullopt;
    return count * unit;
}

// Why `path` cannot be the simulated device's volume, or nothing when it can: an existing folder,
// or a new one in an existing folder.
std::optional<QString> volumeFolderProblem(const QString& path)
{
    // Without this test an empty path would resolve to the current folder and pass as an existing
    // one.
    if (path.isEmpty())
        return QStringLiteral("--simulated-volume wants a folder");
    // cleanPath() drops a trailing slash. Otherwise the parent of "/data/new/" would come out as
    // "/data/new" itself, and a folder yet to be created would be refused.
    const QFileInfo folder(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    if (folder.exists())
        return folder.isDir() ? std::nullopt
                              : std::optional(QStringLiteral("--simulated-volume: %1 is not a folder").arg(path));
    // One missing level is allowed: with only "/data" present, "/data/new" passes and "/data/a/b"
    // does not.
    if (!QFileInfo(folder.absolutePath()).isDir())
        return QStringLiteral("--simulated-volume: the folder %1 does not exist").arg(folder.absolutePath());
    return std::nullopt;
}

} // namespace

std::optional<qint32> parseProcessId(QStringView text)
{
    // An optional sign and one or more digits, nothing else, within 32 bits.
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    // toInt() skips surrounding white space, so the characters are checked first to keep " 42"
    // out.
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Converts the whole text, sign included: "-7" gives -7, while "2147483648" is one too large
    // and gives no value.
    const qint32 value = text.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Korvel's own options are compared before Qt's. When one with a value is repeated, the last value
// wins, except that unanswered commands add up and the first "--wait-for-pid" stands.
std::expected<AppOptions, QString> AppOptions::parse(const QStringList& args)
{
    AppOptions o;
    // Kept apart from o.waitForPid, which stays empty after an unreadable first value although
    // later ones must still be ignored.
    bool seenWaitForPid = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == u"--help" || a == u"-h") {
            o.showHelp = true;
        } else if (a == u"--version") {
            o.showVersion = true;
        } else if (a == u"--simulated-device") {
            o.simulatedDevice = true;
        } else if (a.startsWith(u"--simulated-firmware=")) {
            o.simulatedFirmware = a.mid(QStringLiteral("--simulated-firmware=").size());
            if (!isFirmwareVersion(o.simulatedFirmware))
                return std::unexpected(QStringLiteral("--simulated-firmware wants a version such as 3.0.0 or 1.4 "
                                                      "(major up to 255, minor and patch up to 15), not %1")
                                           .arg(o.simulatedFirmware));
            o.simulatedDevice = true;
        } else if (a.startsWith(u"--simulated-volume=")) {
            // The path is kept as typed; only the check works on its absolute form. A relative one
            // therefore still depends on the current folder when it is used.
            o.simulatedVolume = a.mid(QStringLiteral("--simulated-volume=").size());
            if (auto problem = volumeFolderProblem(*o.simulatedVolume))
                return std::unexpected(*problem);
            o.simulatedDevice = true;
        } else if (a.startsWith(u"--simulated-capacity=")) {
            const auto size = parseSize(QStringView(a).mid(QStringLiteral("--simulated-capacity=").size()));
            if (!size)
                return std::unexpected(QStringLiteral(
                    "--simulated-capacity wants a size in bytes or with K, M, G or T, such as 8G, not %1")
                                           .arg(a));
            o.simulatedCapacity = *size;
            o.simulatedDevice = true;
        } else if (a.startsWith(u"--simulated-unanswered=")) {
            // value() gives an empty string for a missing part, so "01" fails at the count instead
            // of reading out of range. "01:6" gives command 0x01 and count 6, and the size test
            // refuses "01:6:2".
            const QStringList parts = a.mid(QStringLiteral("--simulated-unanswered=").size()).split(u':');
            bool commandOk = false;
            bool countOk = false;
            const uint command = parts.value(0).toUInt(&commandOk, 16);
            const int count = parts.value(1).toInt(&countOk, 10);
            if (parts.size() != 2 || !commandOk || command > 0xFF || !countOk || count < 1)
                return std::unexpected(
                    QStringLiteral("--simulated-unanswered wants <command in hex>:<count>, not %1").arg(a));
            // The cast loses nothing, as commands above 0xFF were refused. Repeated commands stay
            // as separate entries in the order given.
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
                // The value is skipped for repeated occurrences too, or it would be read as an
                // unknown option.
                ++i;
            }
            seenWaitForPid = true;
        } else if (const qsizetype length = qtOptionLength(a)) {
            // Left to the application object.
            i += length - 1;
        } else {
            // Bare words end here too, since no positional arguments are taken.
            return std::unexpected(QStringLiteral("unknown option: %1").arg(a));
        }
    }
    return o;
}

QString AppOptions::usage()
{
    // The defaults named in this text, 3.0.0 and 8G, repeat the initial values in AppOptions and
    // must change together with them.
    return QStringLiteral("Usage: korvel [options]\n"
                          "\n"
                          "Korvel, the desktop companion of the QRT4410 desk device.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help                    Show this help and exit.\n"
                          "  --version                     Show the version and exit.\n"
                          "  --simulated-device            Use a simulated device instead of the one on USB.\n"
                          "  --simulated-firmware=VERSION  Firmware of the simulated device, such as 3.0.0 (the\n"
                          "                                default) or 1.4 for an older device without dual mode.\n"
                          "  --simulated-volume=DIR        Folder that stands in for the simulated device's storage;\n"
                          "                                created when missing, inside a folder that exists.\n"
                          "  --simulated-capacity=SIZE     Capacity of the simulated device's storage, in bytes or\n"
                          "                                with K, M, G or T (powers of 1000); 8G by default.\n"
                          "  --simulated-unanswered=CMD:N  The simulated device leaves its first N replies to the\n"
                          "                                command CMD (hexadecimal) out.\n"
                          "  --simulated-unreadable-volume The simulated device's volume is mounted so that the\n"
                          "                                user may not read it.\n"
                          "  --launched-at-login           Start as at login: the window stays hidden until a device\n"
                          "                                is there.\n"
                          "  --wait-for-pid PID            Wait for the copy with this process id to end first.\n"
                          "\n"
                          "Each --simulated-... option implies --simulated-device. Qt's own options (-platform,\n"
                          "-style, ...) are passed on to Qt.\n");
}

} // namespace korvel
