// korvel-maker-server: the local maker server as a program, for trying Korvel with nothing outside
// the machine. Prints the port it listens on as its first line, then one line per answer.
#include "firmware/testing/FirmwareFixtures.h"
#include "maker-server/MakerServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

namespace {

void usage(std::FILE* out)
{
    std::fputs("Usage: korvel-maker-server [--port N] [--data DIR] [--google-client-id ID]\n"
               "                           [--bench-file MIB [--cut-after BYTES]]\n"
               "A local stand-in for the maker's account and firmware server, on 127.0.0.1 only, with stand-ins\n"
               "of Google's and Apple's sign-in pages.\n"
               "  --port N               port to listen on; 0 (the default) picks a free one\n"
               "  --data DIR             folder for its files (the accounts database); without it nothing is kept\n"
               "  --google-client-id ID  the OAuth client the Google stand-in knows; its secret is read from\n"
               "                         the environment variable KORVEL_MAKER_GOOGLE_CLIENT_SECRET\n"
               "  --bench-file MIB       also offer firmware 9.0.0 of about MIB mebibytes, for download benchmarks\n"
               "  --cut-after BYTES      break the first download of that file off after BYTES bytes\n"
               "  --help                 show this text\n"
               "The chosen port is printed on the first line. Password reset codes are printed, not mailed.\n"
               "The firmware catalogue offers 3.1.0 to devices on 3.x and 1.5 to devices on 1.x.\n",
        out);
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0;
    std::string data;
    std::string googleClientId;
    long benchMiB = 0;
    long long cutAfter = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if ((arg == "--port" || arg == "--data" || arg == "--google-client-id" || arg == "--bench-file"
                || arg == "--cut-after")
            && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--data") {
                data = value;
                continue;
            }
            if (arg == "--google-client-id") {
                googleClientId = value;
                continue;
            }
            if (arg == "--bench-file" || arg == "--cut-after") {
                char* end = nullptr;
                const long long number = std::strtoll(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || number < 0 || (arg == "--bench-file" && number > 4096)) {
                    std::fprintf(stderr, "korvel-maker-server: not a size: %s\n", value.c_str());
                    return 2;
                }
                if (arg == "--bench-file")
                    benchMiB = static_cast<long>(number);
                else
                    cutAfter = number;
                continue;
            }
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
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    static std::mutex consoleMutex;
    korvel::maker::MakerServer::Options options;
    options.dataDir = data;
    options.googleClientId = googleClientId;
    // A secret stays off the command line, where every user of the computer could read it.
    if (const char* secret = std::getenv("KORVEL_MAKER_GOOGLE_CLIENT_SECRET"))
        options.googleClientSecret = secret;
    options.catalogue = korvel::maker::FirmwareCatalogue::demo();
    std::string benchPath;
    if (benchMiB > 0) {
        const qint64 id = options.catalogue->addFirmware(QStringLiteral("9.0.0"), qint64(benchMiB) * 1024 * 1024);
        benchPath = "/api/firmware/" + std::to_string(id) + "/download/";
    }
    options.console = [](const std::string& line) {
        std::lock_guard lock(consoleMutex);
        std::cout << line << std::endl;
    };

    try {
        korvel::maker::MakerServer server(std::move(options));
        if (!benchPath.empty() && cutAfter >= 0)
            server.knobs().cutDownload(benchPath, { static_cast<std::uint64_t>(cutAfter), false, 1 });
        const auto bound = server.start(port);
        if (!bound) {
            std::fprintf(stderr, "korvel-maker-server: %s\n", bound.error().c_str());
            return 1;
        }
        {
            std::lock_guard lock(consoleMutex);
            std::cout << *bound << std::endl;
            std::cout << "korvel-maker-server on " << server.baseAddress() << ", "
                      << (data.empty() ? std::string("accounts in memory") : "accounts in " + data) << std::endl;
            if (!benchPath.empty()) {
                const auto file = server.catalogue().file(benchPath);
                std::cout << "bench file " << benchPath << " " << file->bytes->size() << " bytes, sha256 "
                          << korvel::fixtures::sha256Hex(*file->bytes).toStdString() << std::endl;
            }
        }
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvel-maker-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
