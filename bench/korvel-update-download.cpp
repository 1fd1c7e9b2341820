// korvel-update-download ranged|single URL OUT: downloads the application update archive at URL
// the way Korvel does (ranged: the probe, then up to four parallel ranged chunks; single: one
// stream) into OUT, and prints the wall time and the growth of the resident memory's peak over the
// settled program before the download.
#include "update/UpdateDownloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

using namespace korvel;

namespace {

// The resident set now, from /proc/self/statm, in KiB.
long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The peak resident set of the process so far, in KiB.
long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QCoro::Task<int> run(bool ranged, QUrl url, QString out)
{
    QNetworkAccessManager network;
    UpdateDownloader downloader(network);
    const long settledKiB = residentKiB();
    QElapsedTimer timer;
    timer.start();
    auto downloading
        = ranged ? downloader.downloadToFile(url, out, {}, {}) : downloader.downloadSingleStream(url, out, {}, {});
    const UpdateDownloader::Result done = co_await std::move(downloading);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!done) {
        std::fprintf(stderr, "korvel-update-download: %s\n", qPrintable(done.error().description()));
        co_return 1;
    }
    std::printf("bytes %lld\nseconds %.3f\npeak RSS growth MiB %.1f\n", static_cast<long long>(QFileInfo(out).size()),
        seconds, double(peakKiB() - settledKiB) / 1024.0);
    co_return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("ranged") && args[1] != QLatin1String("single"))) {
        std::fprintf(stderr, "usage: korvel-update-download ranged|single URL OUT\n");
        return 2;
    }
    const QUrl url(args[2], QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        std::fprintf(stderr, "korvel-update-download: not an http(s) address: %s\n", qPrintable(args[2]));
        return 2;
    }
    int exitCode = 1;
    QTimer::singleShot(0, &app, [&] {
        [](bool ranged, QUrl u, QString o, int& code) -> QCoro::Task<> {
            auto running = run(ranged, std::move(u), std::move(o));
            code = co_await std::move(running);
            QCoreApplication::quit();
        }(args[1] == QLatin1String("ranged"), url, args[3], exitCode);
    });
    app.exec();
    return exitCode;
}
