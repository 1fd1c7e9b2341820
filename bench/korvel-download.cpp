// korvel-download URL OUT: downloads one address with Korvel's resumable downloader, exactly as the
// firmware downloads run (HEAD probe, up to four attempts, resume, the download thread), and
// prints what the benchmark needs: bytes, wall time, attempts, and the resident memory above the
// program's idle state.
#include "core/Cancellation.h"
#include "net/FileDownloader.h"
#include "net/NetworkReachability.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <atomic>
#include <cstdio>

using namespace korvel;

namespace {

QCoro::Task<> run(QUrl url, QString out, int& exitCode)
{
    QNetworkAccessManager network;
    SystemNetworkReachability reachability;
    FileDownloader downloader(network, reachability);
    int rejected = 0;
    std::atomic<double> last { 0 };

    // Settled: the download thread and the network layer are up; this is the idle state.
    const qint64 idleKiB = bench::statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    // The largest file taken: a language pack's, the largest kind the downloader serves.
    constexpr qint64 maxBytes = qint64(1) << 30;
    auto downloading = downloader.download(
        QNetworkRequest(url), out, maxBytes, [&last](double fraction) { last = fraction; }, {},
        [&rejected](int status, const QUrl&) {
            ++rejected;
            std::fprintf(stderr, "korvel-download: answer %d\n", status);
        });
    const auto done = co_await std::move(downloading);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 peakKiB = bench::statusKb("VmHWM");

    if (!done) {
        // The memory still counts: a hostile sender (an answer without end) ends in a failure.
        std::fprintf(stderr, "korvel-download: %s\n", qPrintable(done.error().description()));
        std::printf("failed after seconds %.3f\nidle RSS KiB %lld\npeak RSS KiB %lld\npeak above idle MiB %.1f\n",
            seconds, static_cast<long long>(idleKiB), static_cast<long long>(peakKiB),
            double(peakKiB - idleKiB) / 1024.0);
        exitCode = 1;
        co_return;
    }
    const qint64 bytes = QFileInfo(out).size();
    std::printf("bytes %lld\nseconds %.3f\nMiB/s %.1f\nlast progress %.4f\nidle RSS KiB %lld\npeak RSS KiB %lld\n"
                "peak above idle MiB %.1f\n",
        static_cast<long long>(bytes), seconds, double(bytes) / (1024.0 * 1024.0) / seconds, last.load(),
        static_cast<long long>(idleKiB), static_cast<long long>(peakKiB), double(peakKiB - idleKiB) / 1024.0);
    exitCode = 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: korvel-download URL OUT\n");
        return 2;
    }
    const QUrl url(args[1], QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        std::fprintf(stderr, "korvel-download: not an http(s) address: %s\n", qPrintable(args[1]));
        return 2;
    }
    int exitCode = 1;
    QTimer::singleShot(0, &app, [&] {
        [](QUrl u, QString o, int& code) -> QCoro::Task<> {
            auto running = run(std::move(u), std::move(o), code);
            co_await std::move(running);
            QCoreApplication::quit();
        }(url, args[2], exitCode);
    });
    app.exec();
    return exitCode;
}
