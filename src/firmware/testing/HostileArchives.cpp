/*
 * Builds in memory one archive for each kind of extraction hazard. hostileArchive puts ok.txt into
 * a ZipBuilder, adds the entries of the chosen kind and returns the zip's bytes; the hardlink kind
 * leaves that path and gets a tar written directly with libarchive. No target is touched here:
 * escapeTarget is just text for names and link targets, and limits sets how big the two bombs are.
 */
#include "firmware/testing/HostileArchives.h"

#include "firmware/testing/ZipBuilder.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace korvel::fixtures {

namespace {

// libarchive hands over its output here; data is the QByteArray given to archive_write_open.
// Returning the full length reports that everything was taken.
la_ssize_t appendToOutput(archive*, void* data, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(data)->append(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
    return static_cast<la_ssize_t>(length);
}

QByteArray tarWithHardlink(const QString& target)
{
    QByteArray out;
    std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), &archive_write_free);
    archive_write_set_format_pax_restricted(a.get());
    // Without this the end of the tar would be padded to the writer's full block size.
    archive_write_set_bytes_in_last_block(a.get(), 1);
    archive_write_open(a.get(), &out, nullptr, &appendToOutput, nullptr);
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), &archive_entry_free);
    archive_entry_set_pathname(e.get(), "ok.txt");
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    archive_entry_set_size(e.get(), 2);
    archive_write_header(a.get(), e.get());
    archive_write_data(a.get(), "ok", 2);
    // Resets the entry so that the second header doesn't inherit the size of 2.
    archive_entry_clear(e.get());
    archive_entry_set_pathname(e.get(), "hard");
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    archive_entry_set_hardlink(e.get(), QFile::encodeName(target).constData());
    archive_write_header(a.get(), e.get());
    // Closing writes the end-of-archive marker into out, so it has to come before the return.
    archive_write_close(a.get());
    return out;
}

} // namespace

QList<HostileArchive> allHostileArchives()
{
    return { HostileArchive::parentPath, HostileArchive::absolutePath, HostileArchive::symlink,
        HostileArchive::hardlink, HostileArchive::device, HostileArchive::sizeBomb, HostileArchive::countBomb };
}

QString hostileArchiveName(HostileArchive kind)
{
    switch (kind) {
    case HostileArchive::parentPath:
        return QStringLiteral("parent path");
    case HostileArchive::absolutePath:
        return QStringLiteral("absolute path");
    case HostileArchive::symlink:
        return QStringLiteral("symlink");
    case HostileArchive::hardlink:
        return QStringLiteral("hardlink");
    case HostileArchive::device:
        return QStringLiteral("device");
    case HostileArchive::sizeBomb:
        return QStringLiteral("size bomb");
    case HostileArchive::countBomb:
        return QStringLiteral("count bomb");
    }
    return {};
}

QByteArray hostileArchive(HostileArchive kind, const QString& escapeTarget, const UnzipLimits& limits)
{
    ZipBuilder zip;
    zip.file(QStringLiteral("ok.txt"), "ok");
    switch (kind) {
    case HostileArchive::parentPath:
        // Both names resolve to escaped.txt one level above the destination. In this one a/..
        // cancels out and the second .. climbs, so a look at the start of the name alone would not
        // catch it.
        zip.file(QStringLiteral("a/../../escaped.txt"), "escaped");
        zip.file(QStringLiteral("../escaped.txt"), "escaped");
        break;
    case HostileArchive::absolutePath:
        zip.file(escapeTarget + QStringLiteral("/absolute.txt"), "escaped");
        break;
    case HostileArchive::symlink:
        zip.symlink(QStringLiteral("link"), escapeTarget);
        // Order matters: the link has to be unpacked before the file whose path runs through it.
        zip.file(QStringLiteral("link/through-link.txt"), "escaped");
        break;
    case HostileArchive::hardlink:
        return tarWithHardlink(escapeTarget + QStringLiteral("/canary.txt"));
    case HostileArchive::device:
        zip.special(QStringLiteral("device"), AE_IFCHR);
        break;
    case HostileArchive::sizeBomb:
        // ok.txt adds its two bytes, so the whole unpacks to maxTotalBytes + 3.
        zip.zeros(QStringLiteral("bomb.bin"), limits.maxTotalBytes + 1);
        break;
    case HostileArchive::countBomb:
        // ok.txt is the first of them.
        for (qint64 i = 1; i <= limits.maxEntries; ++i)
            zip.file(QStringLiteral("many/%1.txt").arg(i), {});
        break;
    }
    return zip.bytes();
}

} // namespace korvel::fixtures
