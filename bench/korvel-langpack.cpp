// Language-pack steps on local files, timed one by one.
//
//   korvel-langpack generate ZIP [--bytes N] [--seed S] [--v1]
//       writes a large version 2 pack (nested folders, files of 4 KB to 8 MB) and prints its
//       size and SHA-256; with --v1 a version 1 pack of three language files under the test key
//   korvel-langpack generate ZIP --v1 --bomb N
//       a version 1 pack whose en.bin is N zero bytes (an archive bomb: 1 GiB packs into 1 MB)
//   korvel-langpack install --zip ZIP [--v1] --volume DIR [--work DIR] [--old-bytes N]
//       prepares the archive as a pack from the firmware service would be (checked, unpacked
//       into DIR/pack; by default a folder of its own in the private work folder), then installs
//       it onto the volume: removes Lang/.done, installs, flushes and writes the marker; prints
//       the peak RSS, also when a step fails. --old-bytes puts a sparse file of N bytes where the
//       pack's first file goes in Lang before the installation (the device's old file)
//   korvel-langpack install --server URL [--fw VERSION] --volume DIR [--work DIR] [--old-bytes N]
//       the same with the pack that the firmware service at URL (the local maker server) offers
//       for firmware VERSION (default 3.0.0): version 1 below major 2, else version 2
//   korvel-langpack steps --zip ZIP --size N --sha256 HEX --work DIR
//       checks the archive, unpacks it into DIR/unpacked, installs it onto the empty volume
//       DIR/volume, flushes the volume and writes the marker, then installs it again onto the
//       unchanged Lang; prints the "[LanguagePack] " lines, each step's wall time and the peak RSS

#include "account/SecretStore.h"
#include "account/SessionTokenStore.h"
#include "archive/UnzipArchive.h"
#include "core/Files.h"
#include "core/PrivateWorkFolder.h"
#include "device/protocol/FirmwareVersion.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareLanguagePackSource.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/testing/FirmwareFixtures.h"
#include "firmware/testing/LanguagePackFixtures.h"
#include "firmware/testing/LocalLanguagePackSource.h"
#include "firmware/testing/ZipBuilder.h"
#include "net/FileDownloader.h"
#include "net/NetworkReachability.h"
#include "net/ServerConnection.h"
#include "platform/linux/LinuxFileLocks.h"
#include "platform/linux/SyncfsVolumeFlusher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

using namespace korvel;

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: korvel-langpack generate ZIP [--bytes N] [--seed S] [--v1]\n"
        "       korvel-langpack generate ZIP --v1 --bomb N\n"
        "       korvel-langpack install --zip ZIP [--v1] --volume DIR [--work DIR] [--old-bytes N]\n"
        "       korvel-langpack install --server URL [--fw VERSION] --volume DIR [--work DIR] [--old-bytes N]\n"
        "       korvel-langpack steps --zip ZIP --size N --sha256 HEX --work DIR\n");
    return 2;
}

QString option(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

template <typename F> double timed(const char* step, F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("step %-10s %.3f s%s\n", step, seconds, ok ? "" : "  FAILED");
    std::fflush(stdout);
    if (!ok)
        std::exit(1);
    return seconds;
}

int generate(const QStringList& args)
{
    if (args.size() < 3)
        return usage();
    const qint64 bytes = option(args, QStringLiteral("--bytes"), QStringLiteral("209715200")).toLongLong();
    const quint32 seed = option(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt();
    if (args.contains(QStringLiteral("--v1")) && args.contains(QStringLiteral("--bomb"))) {
        const qint64 zeros = option(args, QStringLiteral("--bomb")).toLongLong();
        const QByteArray zip = fixtures::ZipBuilder::zerosBomb(QStringLiteral("en.bin"), zeros);
        QFile out(args[2]);
        if (zip.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(zip) != zip.size())
            return 1;
        std::printf("size %lld\nunpacks to %lld\n", static_cast<long long>(QFileInfo(args[2]).size()),
            static_cast<long long>(zeros));
        return 0;
    }
    if (args.contains(QStringLiteral("--v1"))) {
        QList<fixtures::PackFile> files;
        for (const char* language : { "en", "de", "fr" }) {
            const QByteArray body = fixtures::ZipBuilder::randomBytes(bytes / 3, seed + files.size());
            files.append({ QString::fromLatin1(language) + QStringLiteral(".bin"), fixtures::languageFile(body) });
        }
        QFile out(args[2]);
        const QByteArray zip = fixtures::packArchive(files);
        if (!out.open(QIODevice::WriteOnly) || out.write(zip) != zip.size())
            return 1;
        std::printf("size %lld\nsha256 %s\nfiles %d\n", static_cast<long long>(zip.size()),
            qPrintable(fixtures::sha256Hex(zip)), static_cast<int>(files.size()));
        return 0;
    }
    const auto pack = fixtures::writeLargeV2Pack(args[2], bytes, seed);
    if (!pack) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(args[2]));
        return 1;
    }
    std::printf("size %lld\nsha256 %s\nfiles %d\nunpacked %lld\n", static_cast<long long>(pack->info.size),
        qPrintable(pack->info.sha256), pack->fileCount, static_cast<long long>(pack->unpackedBytes));
    return 0;
}

// The firmware service asked without a session: language packs need none.
class NoSecrets final : public SecretStore {
public:
    QCoro::Task<std::expected<std::optional<QString>, SecretStoreError>> read(QString) override
    {
        co_return std::optional<QString>();
    }
    QCoro::Task<std::expected<void, SecretStoreError>> write(QString, QString) override { co_return {}; }
    QCoro::Task<std::expected<void, SecretStoreError>> remove(QString) override { co_return {}; }
};

struct Connected final : NetworkReachability {
    bool isConnected() const override { return true; }
};

// The program's own work folder, over the application's, for as long as the program runs.
PrivateWorkFolder& workFolder()
{
    static LinuxFileLocks locks;
    static PrivateWorkFolder folder { QString(), locks };
    return folder;
}

// A pack from the firmware service at base, prepared into directory.
QCoro::Task<std::expected<PreparedLanguagePack, LanguagePackInstaller::Failure>> prepareFromServer(
    const QString& base, const QString& fwVersion, const QString& directory)
{
    QNetworkAccessManager network;
    ServerConnection server(network, { base, {} });
    NoSecrets secrets;
    SessionTokenStore tokens(secrets);
    Connected reachability;
    FileDownloader downloader(network, reachability);
    FirmwareAPIClient client(server, tokens, downloader, workFolder());
    FirmwareLanguagePackSource source(client);
    LanguagePackInstaller::Environment env;
    env.source = &source;
    env.headerKey = fixtures::testHeaderKey();
    LanguagePackInstaller installer(env);
    if (firmwareMajorVersion(fwVersion) < 2)
        co_return co_await installer.prepareV1(fwVersion, directory, {});
    co_return co_await installer.prepareV2(fwVersion, directory, {});
}

void printPeakMemory()
{
    struct rusage usage { };
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %ld KiB\n", usage.ru_maxrss);
    std::fflush(stdout);
}

// The device's old file of `bytes` bytes (sparse) where the pack's first file goes.
bool putOldFile(const PreparedLanguagePack& pack, const QString& volume, qint64 bytes)
{
    QString relative;
    if (pack.format == PreparedLanguagePack::Format::v2) {
        const auto files = LanguagePackInstaller::listFiles(pack.directory);
        if (files.empty())
            return false;
        relative = files.begin()->first;
    } else {
        const QStringList names = QDir(pack.directory).entryList({ QStringLiteral("*.bin") }, QDir::Files);
        if (names.isEmpty())
            return false;
        relative = names.first();
    }
    const QString path = volume + QStringLiteral("/Lang/") + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile old(path);
    if (!old.open(QIODevice::WriteOnly) || !old.resize(bytes))
        return false;
    std::printf("old file Lang/%s of %lld bytes\n", qPrintable(relative), static_cast<long long>(bytes));
    return true;
}

// Installs a prepared pack onto the volume as the firmware page does, and removes it afterwards.
int installPrepared(const PreparedLanguagePack& prepared, const QString& volume, qint64 oldBytes)
{
    if (oldBytes > 0 && !putOldFile(prepared, volume, oldBytes)) {
        std::fprintf(stderr, "could not put the old file\n");
        prepared.cleanup();
        return 1;
    }
    LanguagePackInstaller::Environment env;
    env.flushVolume = &SyncfsVolumeFlusher::flushNow;
    const LanguagePackInstaller installer(env);
    LanguagePackInstaller::removeDoneMarker(volume);
    auto installed = installer.install(prepared, volume, {});
    if (installed)
        installed = installer.flushAndMarkDone(volume);
    prepared.cleanup();
    if (!installed)
        std::fprintf(stderr, "installation failed: %s\n", installed.error().message().c_str());
    printPeakMemory();
    return installed ? 0 : 1;
}

QCoro::Task<int> install(QStringList args)
{
    const qint64 oldBytes = option(args, QStringLiteral("--old-bytes"), QStringLiteral("0")).toLongLong();
    const QString zip = option(args, QStringLiteral("--zip"));
    const QString serverBase = option(args, QStringLiteral("--server"));
    const QString volume = option(args, QStringLiteral("--volume"));
    QString work = option(args, QStringLiteral("--work"));
    if (work.isEmpty()) {
        const auto own = workFolder().uniqueFolder(QStringLiteral("language-pack"));
        if (!own) {
            std::fprintf(stderr, "%s\n", qPrintable(own.error().description()));
            co_return 1;
        }
        work = *own;
    }
    if ((zip.isEmpty() == serverBase.isEmpty()) || volume.isEmpty())
        co_return usage();
    if (!serverBase.isEmpty()) {
        const QString directory = work + QStringLiteral("/pack");
        QDir(directory).removeRecursively();
        auto preparing
            = prepareFromServer(serverBase, option(args, QStringLiteral("--fw"), QStringLiteral("3.0.0")), directory);
        const auto prepared = co_await std::move(preparing);
        if (!prepared) {
            std::fprintf(stderr, "preparation failed: %s\n", qPrintable(prepared.error().description()));
            printPeakMemory();
            co_return 1;
        }
        co_return installPrepared(*prepared, volume, oldBytes);
    }
    const bool v1 = args.contains(QStringLiteral("--v1"));
    const QString fwVersion = v1 ? QStringLiteral("1.4") : QStringLiteral("3.0.0");

    // The archive stands in for what the firmware service would announce and send.
    fixtures::LocalLanguagePackSource source(work + QStringLiteral("/downloads"));
    if (v1) {
        QFile in(zip);
        if (!in.open(QIODevice::ReadOnly))
            co_return usage();
        source.addV1(fwVersion, LanguagePackInfo { 1, LanguagePackInstaller::product, fwVersion, {} }, in.readAll());
    } else {
        const auto sha = fixtures::fileSha256(zip);
        if (!sha)
            co_return usage();
        const LanguagePackV2Info info { 1, LanguagePackInstaller::product, QStringLiteral("local"),
            QFileInfo(zip).size(), *sha };
        source.addV2File(fwVersion, info, zip);
    }

    LanguagePackInstaller::Environment env;
    env.source = &source;
    env.headerKey = fixtures::testHeaderKey();
    env.flushVolume = &SyncfsVolumeFlusher::flushNow;
    LanguagePackInstaller installer(env);
    const QString directory = work + QStringLiteral("/pack");
    QDir(directory).removeRecursively();
    std::expected<PreparedLanguagePack, LanguagePackInstaller::Failure> prepared;
    if (v1)
        prepared = co_await installer.prepareV1(fwVersion, directory, {});
    else
        prepared = co_await installer.prepareV2(fwVersion, directory, {});
    if (!prepared) {
        std::fprintf(stderr, "preparation failed: %s\n", qPrintable(prepared.error().description()));
        printPeakMemory();
        co_return 1;
    }
    co_return installPrepared(*prepared, volume, oldBytes);
}

int steps(const QStringList& args)
{
    const QString zip = option(args, QStringLiteral("--zip"));
    const qint64 size = option(args, QStringLiteral("--size")).toLongLong();
    const QString sha256 = option(args, QStringLiteral("--sha256"));
    const QString work = option(args, QStringLiteral("--work"));
    if (zip.isEmpty() || sha256.isEmpty() || work.isEmpty())
        return usage();
    const QString unpacked = work + QStringLiteral("/unpacked");
    const QString volume = work + QStringLiteral("/volume");
    QDir(unpacked).removeRecursively();
    QDir(volume).removeRecursively();
    QDir().mkpath(volume);

    LanguagePackInstaller::Environment env;
    env.flushVolume = &SyncfsVolumeFlusher::flushNow;
    const LanguagePackInstaller installer(env);
    const PreparedLanguagePack pack { PreparedLanguagePack::Format::v2, unpacked, zip };
    timed("extract", [&] { return unzipArchive(zip, unpacked).has_value(); });
    // What extraction left dirty is not the installation's to write out.
    korvel::files::flushEverything();
    timed("verify", [&] { return LanguagePackInstaller::verifyZip(zip, size, sha256).has_value(); });
    timed("install", [&] { return installer.install(pack, volume, {}).has_value(); });
    timed("flush", [&] { return installer.flushAndMarkDone(volume).has_value(); });
    timed("reinstall", [&] { return installer.install(pack, volume, {}).has_value(); });
    struct rusage usage { };
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %ld KiB\n", usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return usage();
    if (args[1] == QLatin1String("generate"))
        return generate(args);
    if (args[1] == QLatin1String("steps"))
        return steps(args);
    if (args[1] == QLatin1String("install")) {
        int code = 1;
        QTimer::singleShot(0, &app, [&args, &code] {
            auto run = [](QStringList a, int* out) -> QCoro::Task<> {
                *out = co_await install(std::move(a));
                QCoreApplication::exit(0);
            };
            run(args, &code);
        });
        app.exec();
        return code;
    }
    return usage();
}
