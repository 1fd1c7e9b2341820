// Runs the real video converter on one file and reports its wall time and peak memory.
//   korvel-convert IN OUT.avi [--crop X,Y,W,H] [--trim START,END]
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/SleepInhibitor.h"
#include "media/video/VideoConverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <sys/resource.h>

#include <cstdio>

using namespace korvel;

namespace {
// Meets the write gate's need for an inhibitor without asking the system for anything. Each
// request gets the id 0 and nothing is held, so release() has nothing to undo.
class NoSleepInhibitor final : public SleepInhibitor {
public:
    Id inhibit(Kind, const QString&) override { return 0; }
    void release(Id) override { }
};

// Returns the exit status for wrong arguments, so that main() can return the call itself; a failed
// conversion exits with 1 instead.
int usage()
{
    std::fprintf(stderr, "usage: korvel-convert IN OUT.avi [--crop X,Y,W,H] [--trim START,END]\n");
    return 2;
}

// All or nothing: "0,0,1" with a count of 4 is refused, and so is "1,,2", because the empty part
// is no number.
std::optional<QList<double>> numbers(const QString& text, int count)
{
    QList<double> values;
    for (const auto& part : text.split(u',')) {
        bool ok = false;
        values.append(part.toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    if (values.size() != count)
        return std::nullopt;
    return values;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvel"));
    const QStringList args = app.arguments().mid(1);
    QStringList files;
    std::optional<QRectF> crop;
    double start = 0, end = 1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--crop" && i + 1 < args.size()) {
            const auto v = numbers(args[++i], 4);
            if (!v)
                return usage();
            crop = QRectF((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
        } else if (args[i] == u"--trim" && i + 1 < args.size()) {
            const auto v = numbers(args[++i], 2);
            if (!v)
                return usage();
            start = (*v)[0];
            end = (*v)[1];
        } else {
            // An option at the end without its value also lands here, and the check of the two
            // file names then turns it down.
            files.append(args[i]);
        }
    }
    if (files.size() != 2 || !files[1].endsWith(u".avi"))
        return usage();
    const QFileInfo out(files[1]);

    NoSleepInhibitor inhibitor;
    DeviceWriteGate gate(inhibitor);
    QElapsedTimer timer;
    timer.start();
    // The converter takes the folder and the name without its suffix separately: /tmp/a.b.avi is
    // passed as /tmp and a.b.
    const auto result = convertVideo(files[0], out.absolutePath(), out.completeBaseName(), crop, start, end, gate);
    const double seconds = timer.nsecsElapsed() / 1e9;
    rusage usage {};
    // The peak covers the process's whole life, start-up included, and leaves out child processes.
    // Linux gives it in KB, hence the division by 1024 below.
    getrusage(RUSAGE_SELF, &usage);
    if (!result) {
        std::fprintf(stderr, "korvel-convert: %s\n", qPrintable(result.error().description()));
        return 1;
    }
    std::printf("wall %.3f s\npeak RSS %.1f MB\n", seconds, usage.ru_maxrss / 1024.0);
    return 0;
}
