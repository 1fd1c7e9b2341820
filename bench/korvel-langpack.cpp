// Language-pack steps on local files, timed one by one.
//
//   korvel-langpack generate ZIP [--bytes N] [--seed S]
//       writes a large version 2 pack (nested folders, files of 4 KB to 8 MB) and prints its
//       size and SHA-256
//   korvel-langpack steps --zip ZIP --size N --sha256 HEX --work DIR
//       checks the archive, unpacks it into DIR/unpacked, installs it onto the empty volume
//       DIR/volume, flushes the volume and writes the marker, then installs it again onto the
//       unchanged Lang; prints the "[LanguagePack] " lines, each step's wall time and the peak RSS

#include "archive/UnzipArchive.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/testing/LanguagePackFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

using namespace korvel;

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: korvel-langpack generate ZIP [--bytes N] [--seed S]\n"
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
    const auto pack = fixtures::writeLargeV2Pack(args[2], bytes, seed);
    if (!pack) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(args[2]));
        return 1;
    }
    std::printf("size %lld\nsha256 %s\nfiles %d\nunpacked %lld\n", static_cast<long long>(pack->info.size),
        qPrintable(pack->info.sha256), pack->fileCount, static_cast<long long>(pack->unpackedBytes));
    return 0;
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

    const LanguagePackInstaller installer;
    const PreparedLanguagePack pack { PreparedLanguagePack::Format::v2, unpacked, zip };
    timed("extract", [&] { return unzipArchive(zip, unpacked).has_value(); });
    // What extraction left dirty is not the installation's to write out.
    ::sync();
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
    return usage();
}
