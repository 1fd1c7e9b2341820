#include "firmware/LanguagePackInstaller.h"

#include "core/Files.h"
#include "core/Log.h"
#include "device/usb/VolumeEjector.h"
#include "firmware/LanguagePackFiles.h"

#include <QSet>

#include <cerrno>
#include <filesystem>

// Writing a prepared pack into the device volume, flushing it and marking it complete.
namespace korvel {

namespace {

// A copy into a file that must not exist yet (the caller removed it).
std::expected<void, std::error_code> copyFile(const QString& from, const QString& to)
{
    const auto in = files::open(from);
    if (!in)
        return std::unexpected(in.error());
    auto out = files::open(to, files::OpenMode::newFile(0644));
    if (!out)
        return std::unexpected(out.error());
    if (auto copied = LanguagePackInstaller::copyAll(in->get(), out->get()); !copied)
        return copied;
    if (const auto error = out->close())
        return std::unexpected(error);
    return {};
}

} // namespace

std::expected<LanguagePackInstaller::WriteTimes, std::error_code> LanguagePackInstaller::writeTimed(
    const QString& path, const std::function<std::expected<void, std::error_code>(int)>& fill) const
{
    const Nanos start = m_env.now();
    // Never through a link: the write lands in the folder it names.
    auto file = files::open(path, files::OpenMode::replacing(0644));
    if (!file)
        return std::unexpected(file.error());
    const Nanos opened = m_env.now();
    if (auto filled = fill(file->get()); !filled)
        return std::unexpected(filled.error());
    const Nanos wrote = m_env.now();
    file->close();
    const Nanos closed = m_env.now();
    auto ms = [](Nanos d) { return std::chrono::duration_cast<Millis>(d).count(); };
    return WriteTimes { ms(opened - start), ms(wrote - opened), ms(closed - wrote) };
}

std::expected<LanguagePackInstaller::WriteTimes, std::error_code> LanguagePackInstaller::writeFile(
    QByteArrayView bytes, const QString& path) const
{
    return writeTimed(path, [bytes](int fd) { return writeAll(bytes, fd); });
}

std::expected<LanguagePackInstaller::WriteTimes, std::error_code> LanguagePackInstaller::writeFileFrom(
    int sourceFd, const QString& path) const
{
    return writeTimed(path, [sourceFd](int fd) { return copyAll(sourceFd, fd); });
}

std::expected<void, std::error_code> LanguagePackInstaller::copyAll(int sourceFd, int fileDescriptor)
{
    if (const auto error = files::copy(sourceFd, fileDescriptor))
        return std::unexpected(error);
    return {};
}

std::expected<void, std::error_code> LanguagePackInstaller::writeAll(QByteArrayView bytes, int fileDescriptor)
{
    if (const auto error = files::writeAll(fileDescriptor, bytes.data(), static_cast<std::size_t>(bytes.size())))
        return std::unexpected(error);
    return {};
}

std::expected<void, std::error_code> LanguagePackInstaller::install(const PreparedLanguagePack& pack,
    const QString& volumeRoot, const StepProgress& progress, const StopCheck& stop) const
{
    const QString lang = languagepack::joined(volumeRoot, QStringLiteral("Lang"));
    const StepProgress report = progress ? progress : [](int, int) {};
    const StopCheck stopped = stop ? stop : [] { return false; };
    return pack.format == PreparedLanguagePack::Format::v1 ? installV1(pack, lang, report, stopped)
                                                           : installV2(pack, lang, report, stopped);
}

std::expected<void, std::error_code> LanguagePackInstaller::installV1(
    const PreparedLanguagePack& pack, const QString& lang, const StepProgress& progress, const StopCheck& stop) const
{
    if (const auto ec = languagepack::makePath(lang))
        return std::unexpected(ec);
    const auto entries = languagepack::topLevelEntries(pack.directory);
    if (!entries)
        return std::unexpected(entries.error());
    QList<Entry> files;
    for (const Entry& e : *entries) {
        // Only files are copied: a link's bytes would come from wherever it points.
        if (e.isRegularFile && languagepack::hasBinExtension(e.relativePath))
            files << e;
    }
    const int n = static_cast<int>(files.size());
    for (int i = 1; i <= n; ++i) {
        if (stop())
            return std::unexpected(languagepack::posixError(ECANCELED));
        const Entry& file = files[i - 1];
        const QString destination = languagepack::joined(lang, file.relativePath);
        const Nanos start = m_env.now();
        files::remove(destination);
        const Nanos removed = m_env.now();
        if (auto copied = copyFile(file.path, destination); !copied)
            return copied;
        const Nanos copiedAt = m_env.now();
        const qint64 removeMs = std::chrono::duration_cast<Millis>(removed - start).count();
        const qint64 copyMs = std::chrono::duration_cast<Millis>(copiedAt - removed).count();
        if (removeMs + copyMs > slowFileMs) {
            log(QStringLiteral("V1 slow %1/%2 %3: remove %4 ms, copy %5 ms")
                    .arg(QString::number(i), QString::number(n), log::outside(file.relativePath),
                        QString::number(removeMs), QString::number(copyMs)));
        }
        progress(i, n);
    }
    log(QStringLiteral("V1 install: copied %1 .bin file(s) into %2").arg(QString::number(n), log::outside(lang)));
    return {};
}

std::expected<void, std::error_code> LanguagePackInstaller::installV2(
    const PreparedLanguagePack& pack, const QString& lang, const StepProgress& progress, const StopCheck& stop) const
{
    const Nanos start = m_env.now();
    if (const auto ec = languagepack::makePath(lang))
        return std::unexpected(ec);

    const auto packFiles = listFiles(pack.directory);
    QSet<QString> expectedFolders;
    for (const auto& [relative, path] : packFiles) {
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype k = 1; k < parts.size(); ++k)
            expectedFolders.insert(parts.first(k).join(QLatin1Char('/')));
    }

    QList<Entry> existing;
    collectEntries(lang, {}, false, existing);
    QList<Entry> staleFiles;
    QList<std::pair<int, QString>> staleFolders;
    for (const Entry& e : existing) {
        if (e.isFolder) {
            if (!expectedFolders.contains(e.relativePath))
                staleFolders.append({ static_cast<int>(e.relativePath.count(QLatin1Char('/'))) + 1, e.path });
        } else if (!e.isRegularFile || !packFiles.contains(e.relativePath)) {
            // A link is stale even under a pack file's name: it is removed, never written through.
            staleFiles << e;
        }
    }

    const int n = static_cast<int>(packFiles.size());
    const int staleCount = static_cast<int>(staleFiles.size());
    const int total = std::max(1, staleCount + n);

    auto failDeleting = [&lang](std::error_code ec) {
        log(QStringLiteral("V2 install: FAILED deleting stale files in %1: %2")
                .arg(log::outside(lang), languagepack::errorText(ec)));
        return std::unexpected(ec);
    };
    for (int k = 1; k <= staleCount; ++k) {
        if (stop())
            return failDeleting(languagepack::posixError(ECANCELED));
        if (const auto error = files::remove(staleFiles[k - 1].path);
            error && error != std::errc::no_such_file_or_directory)
            return failDeleting(error);
        progress(k, total);
    }
    std::stable_sort(
        staleFolders.begin(), staleFolders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, path] : staleFolders) {
        if (!languagepack::exists(path))
            continue;
        std::error_code ec;
        std::filesystem::remove_all(languagepack::fsPath(path), ec);
        if (ec)
            return failDeleting(ec);
    }
    log(QStringLiteral("V2 install: deleted %1 stale file(s), %2 folder(s) in %3")
            .arg(QString::number(staleCount), QString::number(staleFolders.size()),
                languagepack::seconds(secondsSince(start))));

    const Nanos writingStart = m_env.now();
    Nanos batchStart = writingStart;
    int written = 0;
    int unchanged = 0;
    int slowTotal = 0;
    int slowSinceLine = 0;
    int lastLineAt = 0;
    QSet<QString> newFolders;
    auto failWriting = [](const QString& relative, std::error_code ec) {
        log(QStringLiteral("V2 install: FAILED writing %1: %2")
                .arg(log::outside(relative), languagepack::errorText(ec)));
        return std::unexpected(ec);
    };

    QByteArray content;
    QByteArray old;
    int i = 0;
    for (const auto& [relative, source] : packFiles) {
        ++i;
        if (stop())
            return std::unexpected(languagepack::posixError(ECANCELED));
        const Nanos fileStart = m_env.now();
        // The pack file's bytes are only read into memory when there is an old file of the same
        // size to compare them with; a new or changed file goes to the volume straight from the
        // page cache.
        const auto sourceFile = files::open(source);
        if (!sourceFile)
            return failWriting(relative, sourceFile.error());
        const int sourceFd = sourceFile->get();
        const auto sourceStat = files::status(sourceFd);
        if (!sourceStat)
            return failWriting(relative, sourceStat.error());
        const qint64 size = sourceStat->size;
        const Nanos read = m_env.now();
        const QString destination = languagepack::joined(lang, relative);
        bool same = false;
        if (languagepack::readInto(old, destination, files::Links::refuse) && old.size() == size) {
            if (auto got = languagepack::readInto(content, source); !got)
                return failWriting(relative, got.error());
            same = content == old;
        }
        const Nanos compared = m_env.now();
        auto ms = [](Nanos d) { return QString::number(std::chrono::duration_cast<Millis>(d).count()); };
        QString line = QStringLiteral("V2 slow %1/%2 %3 (%4 KB): read %5 ms, compare %6 ms")
                           .arg(QString::number(i), QString::number(n), log::outside(relative),
                               QString::number(size / 1024), ms(read - fileStart), ms(compared - read));
        if (same) {
            ++unchanged;
            line += QStringLiteral(" \u2014 unchanged");
        } else {
            const QString parent = destination.section(QLatin1Char('/'), 0, -2);
            const bool parentExisted = languagepack::isFolder(parent);
            if (const auto ec = languagepack::makePath(parent))
                return failWriting(relative, ec);
            const Nanos madeFolder = m_env.now();
            if (!parentExisted)
                newFolders.insert(parent);
            const auto times = writeFileFrom(sourceFd, destination);
            if (!times)
                return failWriting(relative, times.error());
            ++written;
            line += QStringLiteral(", mkdir %1 ms").arg(ms(madeFolder - compared));
            if (!parentExisted)
                line += QStringLiteral(" (new)");
            line += QStringLiteral(", open %1 ms, write %2 ms, close %3 ms")
                        .arg(QString::number(times->openMs), QString::number(times->writeMs),
                            QString::number(times->closeMs));
        }
        const qint64 fileMs = msSince(fileStart);
        if (fileMs > slowFileMs) {
            ++slowTotal;
            ++slowSinceLine;
            line += QStringLiteral(", total %1 ms").arg(QString::number(fileMs));
            log(line);
        }
        progress(staleCount + i, total);
        if (i % progressLineEvery == 0 || i == n) {
            const Nanos now = m_env.now();
            log(QStringLiteral("V2 %1/%2: last %3 in %4, %5 slow (>%6 ms); %7 so far")
                    .arg(QString::number(i), QString::number(n), QString::number(i - lastLineAt),
                        languagepack::seconds(toSeconds(now - batchStart)), QString::number(slowSinceLine),
                        QString::number(slowFileMs), languagepack::seconds(toSeconds(now - writingStart))));
            batchStart = now;
            slowSinceLine = 0;
            lastLineAt = i;
        }
    }
    const Nanos end = m_env.now();
    log(QStringLiteral("V2 install: wrote %1 file(s), %2 unchanged, %3 new folder(s), %4 slow in %5; total %6")
            .arg(QString::number(written), QString::number(unchanged), QString::number(newFolders.size()),
                QString::number(slowTotal), languagepack::seconds(toSeconds(end - writingStart)),
                languagepack::seconds(toSeconds(end - start))));
    return {};
}

void LanguagePackInstaller::removeDoneMarker(const QString& volumeRoot)
{
    const QString marker = volumeRoot + QStringLiteral("/Lang/.done");
    if (!languagepack::exists(marker))
        return;
    std::error_code ec;
    std::filesystem::remove_all(languagepack::fsPath(marker), ec);
    if (ec)
        log(QStringLiteral("could not remove old %1: %2").arg(log::outside(marker), languagepack::errorText(ec)));
    else
        log(QStringLiteral("removed old %1").arg(log::outside(marker)));
}

std::expected<void, std::error_code> LanguagePackInstaller::flushAndMarkDone(const QString& volumeRoot) const
{
    const Nanos start = m_env.now();
    const QString lang = languagepack::joined(volumeRoot, QStringLiteral("Lang"));
    if (const auto ec = languagepack::makePath(lang))
        return std::unexpected(ec);
    const auto flushed = m_env.flushVolume ? m_env.flushVolume(volumeRoot)
                                           : std::unexpected(std::make_error_code(std::errc::function_not_supported));
    if (flushed) {
        log(QStringLiteral("flushed volume %1 in %2")
                .arg(log::outside(volumeRoot), languagepack::seconds(secondsSince(start))));
    } else {
        log(QStringLiteral("volume flush failed (%1), falling back to per-file flush")
                .arg(languagepack::errorText(flushed.error())));
        const auto count = flushTree(volumeRoot);
        if (!count)
            return std::unexpected(count.error());
        log(QStringLiteral("flushed %1 item(s) on %2 in %3")
                .arg(QString::number(*count), log::outside(volumeRoot), languagepack::seconds(secondsSince(start))));
    }
    const QString marker = languagepack::joined(lang, QStringLiteral(".done"));
    if (const auto written = writeFile({}, marker); !written)
        return std::unexpected(written.error());
    if (auto flushed = flushFile(marker); !flushed)
        return flushed;
    if (auto flushed = flushFile(lang); !flushed)
        return flushed;
    log(QStringLiteral("created %1").arg(log::outside(marker)));
    return {};
}

std::expected<void, std::error_code> LanguagePackInstaller::flushFile(const QString& path) const
{
    const auto file = m_env.openFile(path);
    if (!file) {
        const auto ec = file.error();
        log(QStringLiteral("flush: could not open %1: %2").arg(log::outside(path), languagepack::errorText(ec)));
        return std::unexpected(ec);
    }
    if (const auto ec = files::flush(file->get())) {
        log(QStringLiteral("flush: failed on %1: %2").arg(log::outside(path), languagepack::errorText(ec)));
        return std::unexpected(ec);
    }
    return {};
}

std::expected<void, std::error_code> LanguagePackInstaller::flushTreeBelow(const QString& folder, int& count) const
{
    const auto found = languagepack::listDirectory(folder);
    if (!found)
        return {};
    for (const languagepack::DirEntry& e : *found) {
        if (flushSkipNames().contains(e.name) || (!e.isFolder && !e.isRegularFile))
            continue;
        const QString path = languagepack::joined(folder, e.name);
        if (auto flushed = flushFile(path); !flushed)
            return flushed;
        ++count;
        if (e.isFolder) {
            if (auto below = flushTreeBelow(path, count); !below)
                return below;
        }
    }
    return {};
}

std::expected<int, std::error_code> LanguagePackInstaller::flushTree(const QString& root) const
{
    int count = 0;
    if (auto below = flushTreeBelow(root, count); !below)
        return std::unexpected(below.error());
    if (auto flushed = flushFile(root); !flushed)
        return std::unexpected(flushed.error());
    return count + 1;
}

QCoro::Task<> LanguagePackInstaller::ejectVolume(VolumeEjector& ejector, QString volumeRoot)
{
    const auto ejected = co_await ejector.eject(volumeRoot);
    if (ejected)
        log(QStringLiteral("ejected %1").arg(log::outside(volumeRoot)));
    else
        log(QStringLiteral("eject of %1 failed (continuing): %2")
                .arg(log::outside(volumeRoot), log::outside(ejected.error().description())));
}

} // namespace korvel
