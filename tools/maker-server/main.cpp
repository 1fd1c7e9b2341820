// korvel-maker-server: the local maker server as a program, for trying Korvel with nothing outside
// the machine. Prints the port it listens on as its first line, then one line per answer.
#include "firmware/testing/FirmwareFixtures.h"
#include "firmware/testing/LanguagePackFixtures.h"
#include "maker-server/MakerServer.h"
#include "update/testing/ReleaseFixtures.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The caller picks the stream: stdout when help was asked for, stderr when an argument was
// refused.
void usage(std::FILE* out)
{
    std::fputs(
        "Usage: korvel-maker-server [--port N] [--data DIR] [--google-client-id ID]\n"
        "                           [--bench-file MIB [--cut-after BYTES]] [--bench-pack MIB] [--pack-fault NAME]\n"
        "                           [--release VERSION [--required-version VERSION] [--release-mib N]\n"
        "                            [--release-folder DIR --release-signing-key FILE]]\n"
        "                           [--throttle BYTES] [--corrupt-firmware] [--recovery-layout NAME]\n"
        "A local stand-in for the maker's account, firmware and update server, on 127.0.0.1 only, with stand-ins\n"
        "of Google's and Apple's sign-in pages.\n"
        "  --port N               port to listen on; 0 (the default) picks a free one\n"
        "  --data DIR             folder for its files (accounts, device reports, feedback); without it\n"
        "                         nothing is kept\n"
        "  --google-client-id ID  the OAuth client the Google stand-in knows; its secret is read from\n"
        "                         the environment variable KORVEL_MAKER_GOOGLE_CLIENT_SECRET\n"
        "  --bench-file MIB       also offer firmware 9.0.0 of about MIB mebibytes, for download benchmarks\n"
        "  --cut-after BYTES      break the first download of that file off after BYTES bytes\n"
        "  --bench-pack MIB       offer a version 2 language pack of about MIB mebibytes for 3.0.0 and 3.1.0\n"
        "  --pack-fault NAME      offer a faulty language pack instead: size-off, wrong-digest,\n"
        "                         upper-digest, empty or corrupt (version 2, for 3.0.0 and 3.1.0);\n"
        "                         v1-checksum or v1-header (version 1, for 1.4 and 1.5)\n"
        "  --release VERSION      offer Korvel VERSION as the current release (without it: none, 404)\n"
        "  --required-version V   force updating to at least V\n"
        "  --release-mib N        size of the release archive in MiB (default 8)\n"
        "  --release-folder DIR   make the release archive a signed release of the files below DIR\n"
        "                         (\"korvel\" and its \"resources\" folder), signed with the Ed25519\n"
        "  --release-signing-key FILE  private key in FILE (PEM)\n"
        "  --throttle BYTES       send release archives at most BYTES per second on each connection\n"
        "  --corrupt-firmware     serve firmware files with one byte changed, so that their checksum fails\n"
        "  --recovery-layout NAME lay the recovery data out as wrapper (the default: one folder beside\n"
        "                         __MACOSX), flat, single-file or empty; lang-file adds a file named\n"
        "                         Lang beside the folders, so the copy fails after the erase\n"
        "  --help                 show this text\n"
        "The chosen port is printed on the first line. Password reset codes are printed, not mailed.\n"
        "The firmware catalogue offers 3.1.0 to devices on 3.x and 1.5 to devices on 1.x.\n",
        out);
}

} // namespace

// Reads the arguments, blocks the stop signals, fills the catalogue, builds and starts the server,
// then sleeps until a stop signal arrives. The order matters: the signal mask has to be set before
// any server thread exists, and the catalogue has to be complete before the options are moved into
// the server. Exit status is 0 after --help or a normal stop, 2 for an argument that cannot be
// used, and 1 when preparing or running the server fails.
int main(int argc, char** argv)
{
    int port = 0;
    std::string data;
    std::string googleClientId;
    long benchMiB = 0;
    // -1 stands for "not given", because 0 is a valid position to cut at.
    long long cutAfter = -1;
    long packMiB = 0;
    std::string release;
    std::string required;
    std::string releaseFolder;
    std::string releaseKey;
    long long releaseMiB = 8;
    long long throttle = 0;
    // Left empty unless the option is given, so that no faulty pack is added by default.
    std::optional<korvel::maker::FirmwareCatalogue::PackFault> packFault;
    bool corruptFirmware = false;
    std::optional<korvel::maker::FirmwareCatalogue::RecoveryLayout> recoveryLayout;
    // Each branch that accepts an argument ends in continue, so reaching the bottom of the loop
    // means nothing recognised it. Options with a value take it through ++i, which makes the loop
    // step past it.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Acts at once: arguments after --help are not looked at, while a bad one before it has
        // already ended the program.
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--recovery-layout" && i + 1 < argc) {
            recoveryLayout = korvel::maker::FirmwareCatalogue::recoveryLayoutNamed(QString::fromLocal8Bit(argv[++i]));
            if (!recoveryLayout) {
                usage(stderr);
                return 2;
            }
            continue;
        }
        if (arg == "--corrupt-firmware") {
            corruptFirmware = true;
            continue;
        }
        // The i + 1 < argc test keeps argv[++i] inside the array. An option given last without its
        // value, such as a lone "--port", fails the test and is reported as an unknown argument. A
        // new option with a value must be added to this list as well as to a branch below.
        if ((arg == "--port" || arg == "--data" || arg == "--google-client-id" || arg == "--bench-file"
                || arg == "--cut-after" || arg == "--bench-pack" || arg == "--pack-fault" || arg == "--release"
                || arg == "--required-version" || arg == "--release-mib" || arg == "--throttle"
                || arg == "--release-folder" || arg == "--release-signing-key")
            && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--release-folder" || arg == "--release-signing-key") {
                (arg == "--release-folder" ? releaseFolder : releaseKey) = value;
                continue;
            }
            if (arg == "--data" || arg == "--release" || arg == "--required-version") {
                (arg == "--data" ? data : arg == "--release" ? release : required) = value;
                continue;
            }
            if (arg == "--google-client-id") {
                googleClientId = value;
                continue;
            }
            if (arg == "--pack-fault") {
                // Names are compared with those the catalogue itself reports, so a fault added
                // there is accepted here without a change; only the help text needs updating.
                for (const auto fault : korvel::maker::FirmwareCatalogue::allPackFaults()) {
                    if (korvel::maker::FirmwareCatalogue::packFaultName(fault).toStdString() == value)
                        packFault = fault;
                }
                if (!packFault) {
                    std::fprintf(stderr, "korvel-maker-server: unknown pack fault: %s\n", value.c_str());
                    return 2;
                }
                continue;
            }
            if (arg == "--bench-file" || arg == "--cut-after" || arg == "--bench-pack" || arg == "--release-mib"
                || arg == "--throttle") {
                char* end = nullptr;
                const long long number = std::strtoll(value.c_str(), &end, 10);
                // The options counted in mebibytes are capped at 4096, while --cut-after and
                // --throttle are plain byte counts without that cap.
                const bool mebibytes = arg != "--cut-after" && arg != "--throttle";
                // strtoll stops at the first character it cannot use, so end must reach the
                // terminator: "12x" leaves it at "x" and is refused. The empty check is needed
                // because an empty value also leaves end at the terminator. The cap keeps the
                // later conversion to bytes well within 64 bits: 4096 * 1024 * 1024 is 4294967296.
                if (value.empty() || *end != '\0' || number < 0 || (mebibytes && number > 4096)) {
                    std::fprintf(stderr, "korvel-maker-server: not a size: %s\n", value.c_str());
                    return 2;
                }
                // The two bench sizes are held as long and need the cast; the cap above keeps them
                // in range even where long has 32 bits. The other three are long long and share
                // one assignment, with throttle as the remaining case.
                if (arg == "--bench-file")
                    benchMiB = static_cast<long>(number);
                else if (arg == "--bench-pack")
                    packMiB = static_cast<long>(number);
                else
                    (arg == "--cut-after" ? cutAfter : arg == "--release-mib" ? releaseMiB : throttle) = number;
                continue;
            }
            // Only --port gets this far, since every other option in the list has already
            // continued. 0 is accepted and asks for a free port; 65536 is refused.
            char* end = nullptr;
            const long parsed = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || parsed < 0 || parsed > 65535) {
                std::fprintf(stderr, "korvel-maker-server: not a port: %s\n", value.c_str());
                return 2;
            }
            port = static_cast<int>(parsed);
            continue;
        }
        std::fprintf(stderr, "korvel-maker-server: unknown argument: %s\n", arg.c_str());
        usage(stderr);
        return 2;
    }

    // Only this thread takes the stop signals; the server's threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so this has to run before the
    // server is built. A signal that comes during the setup below stays pending and is taken by
    // sigwait once the server is up.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Static, so the console callback can use it without capturing it and it outlives the server.
    static std::mutex consoleMutex;
    korvel::maker::MakerServer::Options options;
    options.dataDir = data;
    options.googleClientId = googleClientId;
    // A secret stays off the command line, where every user of the computer could read it.
    if (const char* secret = std::getenv("KORVEL_MAKER_GOOGLE_CLIENT_SECRET"))
        options.googleClientSecret = secret;
    // Everything added to the catalogue below builds on this demo content and must be in place
    // before the options are moved into the server.
    options.catalogue = korvel::maker::FirmwareCatalogue::demo();
    std::string benchPath;
    if (benchMiB > 0) {
        // The path needs the id the catalogue assigns, so it is built here and kept for the cut
        // and the console line further down. An empty benchPath later means that no benchmark file
        // was asked for.
        const qint64 id = options.catalogue->addFirmware(QStringLiteral("9.0.0"), qint64(benchMiB) * 1024 * 1024);
        benchPath = "/api/firmware/" + std::to_string(id) + "/download/";
    }
    if (packMiB > 0) {
        // Made as the maker makes large packs, through a file of its own that goes away at once.
        QTemporaryDir scratch;
        const QString zipPath = scratch.filePath(QStringLiteral("pack.zip"));
        // The outcome is checked together with the folder and the file in the condition below, so
        // one message covers a folder that could not be made, a pack that could not be written and
        // a file that could not be opened.
        const auto pack = korvel::fixtures::writeLargeV2Pack(zipPath, qint64(packMiB) * 1024 * 1024);
        QFile zip(zipPath);
        if (!scratch.isValid() || !pack || !zip.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "korvel-maker-server: could not make the benchmark pack\n");
            return 1;
        }
        // The whole pack is read into memory because the scratch folder is deleted at the end of
        // this block. zip is declared after scratch and so is closed before the folder is removed.
        const QByteArray bytes = zip.readAll();
        for (const char* version : { "3.0.0", "3.1.0" })
            options.catalogue->addLanguagePackV2(QString::fromLatin1(version), pack->info, bytes);
    }
    if (packFault) {
        // Each fault belongs to one pack format, and the versions must match it: version 1 faults
        // go to 1.4 and 1.5, the others to 3.0.0 and 3.1.0.
        const bool v1 = korvel::maker::FirmwareCatalogue::isVersionOne(*packFault);
        const QStringList versions = v1 ? QStringList { QStringLiteral("1.4"), QStringLiteral("1.5") }
                                        : QStringList { QStringLiteral("3.0.0"), QStringLiteral("3.1.0") };
        for (const QString& version : versions)
            options.catalogue->addFaultyPack(version, *packFault);
    }
    if (corruptFirmware)
        options.catalogue->corruptFirmwareFiles();
    if (recoveryLayout)
        options.catalogue->addRecoveryData(*recoveryLayout);
    // The lock keeps lines from different threads whole, and std::endl flushes each one so that a
    // program reading through a pipe sees it at once.
    options.console = [](const std::string& line) {
        std::lock_guard lock(consoleMutex);
        std::cout << line << std::endl;
    };

    try {
        // The options, catalogue included, are moved from here; later code has to go through the
        // server's own accessors.
        korvel::maker::MakerServer server(std::move(options));
        // --cut-after has an effect only together with --bench-file. It is set before the server
        // starts, so the first download already meets it.
        if (!benchPath.empty() && cutAfter >= 0)
            server.knobs().cutDownload(benchPath, { static_cast<std::uint64_t>(cutAfter), false, 1 });
        // The release is set up before start, so the first client to ask already finds it. The
        // other release options and --throttle are used only inside this block and change nothing
        // without --release.
        if (!release.empty()) {
            korvel::maker::AppRelease& offered = server.appRelease();
            // A required version sets two fields together: with "--release 2.0.0
            // --required-version 1.8.0" forceUpdate is true and minimumVersion is "1.8.0"; without
            // the second option they are false and none.
            offered.offer(korvel::maker::AppRelease::Offer {
                .version = QString::fromStdString(release),
                .releaseNotes
                = QStringLiteral("Korvel %1 from the local maker server.").arg(QString::fromStdString(release)),
                .forceUpdate = !required.empty(),
                .minimumVersion = required.empty() ? std::nullopt : std::optional(QString::fromStdString(required)),
            });
            // With a folder the archive is built from its files and signed, and --release-mib is
            // not used. The key is loaded first, so an unusable key is reported as a bad argument
            // (2) before the folder is read; a folder that cannot be read is a failure (1).
            if (!releaseFolder.empty()) {
                const auto key = korvel::fixtures::ReleaseSigningKey::fromPemFile(QString::fromStdString(releaseKey));
                if (!key) {
                    std::fprintf(stderr, "korvel-maker-server: not an Ed25519 private key: %s\n", releaseKey.c_str());
                    return 2;
                }
                const auto archive = korvel::fixtures::releaseArchiveOfFolder(
                    QString::fromStdString(releaseFolder), QString::fromStdString(release), *key);
                if (!archive) {
                    std::fprintf(stderr, "korvel-maker-server: cannot read %s\n", releaseFolder.c_str());
                    return 1;
                }
                offered.setArchive(*archive);
            } else {
                // The default of 8 MiB gives 8388608 bytes.
                offered.setArchive(korvel::maker::AppRelease::demoArchive(releaseMiB * 1024 * 1024));
            }
            offered.setThrottle(static_cast<std::uint64_t>(throttle));
        }
        // The result carries either the port or an error text. With port 0 it is the only place
        // the chosen port is learned from, which is why *bound is printed rather than port.
        const auto bound = server.start(port);
        if (!bound) {
            std::fprintf(stderr, "korvel-maker-server: %s\n", bound.error().c_str());
            return 1;
        }
        {
            // Holding the lock over the whole block keeps lines from the console callback out of
            // the middle of this summary. The braces release it before the wait below; otherwise a
            // thread logging an answer would block until shutdown.
            std::lock_guard lock(consoleMutex);
            std::cout << *bound << std::endl;
            std::cout << "korvel-maker-server on " << server.baseAddress() << ", "
                      << (data.empty() ? std::string("accounts in memory") : "accounts in " + data) << std::endl;
            if (!benchPath.empty()) {
                const auto file = server.catalogue().file(benchPath);
                // The size and digest are taken from the bytes the catalogue holds, so a benchmark
                // can compare its download with them.
                std::cout << "bench file " << benchPath << " " << file->bytes->size() << " bytes, sha256 "
                          << korvel::fixtures::sha256Hex(*file->bytes).toStdString() << std::endl;
            }
            // The size is left out for a signed folder, because releaseMiB does not describe that
            // archive.
            if (!release.empty() && !releaseFolder.empty())
                std::cout << "offering Korvel " << release << ", signed, from " << releaseFolder
                          << (required.empty() ? std::string() : ", at least " + required + " required") << std::endl;
            else if (!release.empty())
                std::cout << "offering Korvel " << release << " (" << releaseMiB << " MiB)"
                          << (required.empty() ? std::string() : ", at least " + required + " required") << std::endl;
        }
        int received = 0;
        // Sleeps here while the server's threads do the work. sigwait needs the signals to be
        // blocked already, as done above. SIGINT and SIGTERM are treated alike, so the number
        // received is not looked at.
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const std::exception& e) {
        // Covers exceptions from building, configuring and running the server; the catalogue setup
        // above lies outside this try block.
        std::fprintf(stderr, "korvel-maker-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
