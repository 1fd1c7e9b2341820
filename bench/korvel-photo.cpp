// Converts every picture of a folder as the Photos page's batch does with each photo: decode only
// the centred square at the reduction it needs, render the 360×360 JPEG, write it. Prints the
// count and the wall time.
//   korvel-photo IN_DIR OUT_DIR [--threads N]
#include "media/image/PictureDecoder.h"
#include "media/image/PictureRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace korvel;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: korvel-photo IN_DIR OUT_DIR [--threads N]\n");
    return 2;
}

// OUT_DIR/<name>.jpg, or <name>-1.jpg and on when that is taken (two inputs of one name).
bool writeNew(const QString& folder, const QString& base, const QByteArray& jpeg)
{
    for (int n = 0; n < 10000; ++n) {
        const QString name = n == 0 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
        QFile f(folder + u'/' + name + QStringLiteral(".jpg"));
        // NewOnly makes the test for an existing file and its creation one step, so two threads
        // with the same base name cannot overwrite each other: the later one moves on to the next
        // number.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another try; a missing folder, for instance, would fail
            // for every number.
            if (f.exists())
                continue;
            return false;
        }
        // A short write counts as a failure, though the file stays behind.
        return f.write(jpeg) == jpeg.size();
    }
    return false;
}

// Runs on several threads at once, so it keeps its state in locals. A false return covers reading,
// decoding, rendering and writing alike.
bool convert(const QFileInfo& in, const QString& outDir)
{
    QFile f(in.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const QSize side(devicePictureSide, devicePictureSide);
    const auto picture = decodePicture(bytes, PictureRequest::centreSquare(side));
    if (!picture)
        return false;
    const auto jpeg = renderCenterSquareJPEG(*picture);
    // Only the last suffix is dropped: "a.b.png" becomes "a.b.jpg".
    return jpeg && writeNew(outDir, in.completeBaseName(), *jpeg);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QStringList dirs;
    int threads = QThread::idealThreadCount();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--threads" && i + 1 < args.size()) {
            bool ok = false;
            threads = args[++i].toInt(&ok);
            if (!ok || threads < 1)
                return usage();
        } else {
            dirs.append(args[i]);
        }
    }
    if (dirs.size() != 2)
        return usage();
    // Takes every file directly in the folder, whatever its suffix, so one that cannot be decoded
    // adds to the failures.
    const QFileInfoList inputs = QDir(dirs[0]).entryInfoList(QDir::Files, QDir::Name);
    if (!QDir().mkpath(dirs[1]))
        return usage();

    QElapsedTimer timer;
    timer.start();
    // The next input to take. Each increment hands an index to exactly one thread, so a slow
    // picture holds up only its own thread; indices past the end stop the loops.
    std::atomic<qsizetype> next = 0;
    std::atomic<int> failed = 0;
    const auto work = [&] {
        for (qsizetype i = next++; i < inputs.size(); i = next++) {
            if (!convert(inputs[i], dirs[1])) {
                std::fprintf(stderr, "failed: %s\n", qPrintable(inputs[i].filePath()));
                ++failed;
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread works too: with --threads 4 three are started, with
    // --threads 1 none.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    // The joins come before the clock and the failure count are read, so both cover all the work.
    for (auto& t : pool)
        t.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf(
        "%lld photos, %d failed, %.3f s, %d threads\n", (long long)inputs.size(), failed.load(), seconds, threads);
    return failed ? 1 : 0;
}
