#include "firmware/LanguagePackInstaller.h"

#include "core/Blocking.h"
#include "core/Files.h"
#include "core/Log.h"
#include "device/storage/VolumeFlusher.h"
#include "device/usb/VolumeEjector.h"
#include "firmware/FirmwareValidation.h"

#include <QFile>

#include <openssl/evp.h>

#include <cerrno>
#include <filesystem>
#include <memory>

namespace korvel {

namespace {

using Failure = LanguagePackInstaller::Failure;

std::error_code posixError(int code)
{
    return std::error_code(code > 0 ? code : EIO, std::generic_category());
}

QString errorText(const std::error_code& error)
{
    return flushErrorText(error);
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(native(path).toStdString());
}

QString seconds(double value)
{
    return QString::asprintf("%.1fs", value);
}

QString joined(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("__MACOSX");
}

bool hasBinExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).sliced(dot + 1).compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0;
}

std::error_code makePath(const QString& path)
{
    std::error_code ec;
    std::filesystem::create_directories(fsPath(path), ec);
    return ec;
}

bool isFolder(const QString& path)
{
    const auto st = files::status(path, files::Links::refuse);
    return st && st->kind == files::Kind::folder;
}

bool exists(const QString& path)
{
    return files::status(path, files::Links::refuse).has_value();
}

struct DirEntry {
    QString name;
    bool isFolder = false;
    bool isRegularFile = false;
};

// The entries directly inside a folder, in the file system's order; links are not followed (a
// link counts as neither folder nor file), and an entry whose kind cannot be read counts as
// neither.
std::expected<std::vector<DirEntry>, std::error_code> listDirectory(const QString& folder)
{
    const auto listing = files::list(folder);
    if (!listing)
        return std::unexpected(listing.error());
    std::vector<DirEntry> found;
    for (const files::Entry& e : *listing)
        found.push_back({ e.text(), e.kind == files::Kind::folder, e.kind == files::Kind::regular });
    return found;
}

// Reads the whole file into buffer, whose memory is reused from file to file: fresh multi-megabyte
// buffers cost a page fault per page. Files on the device are read with links refused.
std::expected<void, std::error_code> readInto(
    QByteArray& buffer, const QString& path, files::Links links = files::Links::follow)
{
    buffer.resize(0);
    const auto file = files::open(path, { .links = links });
    if (!file)
        return std::unexpected(file.error());
    const int fd = file->get();
    const auto st = files::status(fd);
    if (!st)
        return std::unexpected(st.error());
    if (st->kind != files::Kind::regular)
        return std::unexpected(posixError(st->kind == files::Kind::folder ? EISDIR : EINVAL));
    // One byte more than the size, so that the end shows as a short read, not as a full buffer. A
    // buffer that is too small is replaced, not grown: growing would copy what it held.
    const qsizetype room = static_cast<qsizetype>(st->size) + 1;
    if (buffer.capacity() < room)
        buffer = QByteArray(room, Qt::Uninitialized);
    buffer.resize(room);
    qsizetype filled = 0;
    for (;;) {
        if (filled == buffer.size())
            buffer.resize(buffer.size() + 64 * 1024); // the file grew while we read it
        const auto n = files::read(fd, buffer.data() + filled, static_cast<std::size_t>(buffer.size() - filled));
        if (!n)
            return std::unexpected(n.error());
        if (*n == 0)
            break;
        filled += static_cast<qsizetype>(*n);
    }
    buffer.resize(filled);
    return {};
}

std::expected<QByteArray, std::error_code> readWholeFile(const QString& path)
{
    QByteArray bytes;
    if (auto read = readInto(bytes, path); !read)
        return std::unexpected(read.error());
    return bytes;
}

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

// A list of names as the diagnostics write it: ["Alpha", "fonts"].
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (QString name : names) {
        name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        name.replace(QLatin1Char('"'), QLatin1String("\\\""));
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString fileName(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

// Unpacks and checks a version 2 archive; on failure removes what the preparation made.
std::expected<void, Failure> finishV2(
    const PreparedLanguagePack& pack, const LanguagePackV2Info& info, const UnzipLimits& limits)
{
    auto fail = [&pack](Failure::Code code, Failure::Cause cause) {
        pack.cleanup();
        return std::unexpected(Failure { code, std::move(cause) });
    };
    if (auto verified = LanguagePackInstaller::verifyZip(*pack.zipPath, info.size, info.sha256); !verified) {
        auto cause = std::visit([](auto e) { return Failure::Cause(e); }, verified.error());
        return fail(Failure::Code::validation, std::move(cause));
    }
    LanguagePackInstaller::log(QStringLiteral("V2 zip verified (size + sha256)"));
    if (auto unpacked = unzipArchive(*pack.zipPath, pack.directory, limits); !unpacked)
        return fail(Failure::Code::extract, unpacked.error());
    QStringList names;
    for (const QString& item : LanguagePackInstaller::topLevelItems(pack.directory))
        names << fileName(item);
    LanguagePackInstaller::log(QStringLiteral("V2 zip extracted: top-level items %1").arg(quotedList(names)));
    if (names.isEmpty())
        return fail(Failure::Code::validation, IntegrityError::of(IntegrityError::Code::emptyPack));
    return {};
}

// The entries directly inside a folder, hidden ones included.
std::expected<QList<LanguagePackInstaller::Entry>, std::error_code> topLevelEntries(const QString& folder)
{
    const auto found = listDirectory(folder);
    if (!found)
        return std::unexpected(found.error());
    QList<LanguagePackInstaller::Entry> entries;
    for (const DirEntry& e : *found)
        entries.append({ e.name, joined(folder, e.name), e.isFolder, e.isRegularFile });
    return entries;
}

// Every .bin file at the top of the pack is header-checked; those the pack lists also by their
// byte sum. On failure removes what the preparation made.
std::expected<void, Failure> finishV1(const PreparedLanguagePack& pack, const LanguagePackInfo& info,
    const FirmwareHeaderKey& key, const UnzipLimits& limits)
{
    auto fail = [&pack](Failure::Code code, Failure::Cause cause) {
        pack.cleanup();
        return std::unexpected(Failure { code, std::move(cause) });
    };
    if (auto unpacked = unzipArchive(*pack.zipPath, pack.directory, limits); !unpacked)
        return fail(Failure::Code::extract, unpacked.error());
    const auto entries = topLevelEntries(pack.directory);
    if (!entries)
        return fail(Failure::Code::validation, entries.error());
    for (const auto& entry : *entries) {
        if (!entry.isRegularFile || !hasBinExtension(entry.relativePath))
            continue;
        std::optional<QString> checksum;
        for (const LanguageFileInfo& file : info.files) {
            if (file.filename == entry.relativePath) {
                checksum = file.checksum;
                break;
            }
        }
        const auto bytes = readWholeFile(entry.path);
        if (!bytes)
            return fail(Failure::Code::validation, bytes.error());
        if (auto valid = validateLanguageFile(*bytes, checksum, key); !valid)
            return fail(Failure::Code::validation, valid.error());
    }
    return {};
}

// The rest of a preparation once the service has named the pack: the archive downloaded, then
// checked and unpacked off the GUI thread by finish.
QCoro::Task<std::expected<PreparedLanguagePack, Failure>> downloadAndFinish(
    QCoro::Task<std::expected<QString, LanguagePackSourceError>> downloading, PreparedLanguagePack::Format format,
    QString directory, std::function<std::expected<void, Failure>(const PreparedLanguagePack&)> finish)
{
    const auto zip = co_await std::move(downloading);
    if (!zip)
        co_return std::unexpected(Failure { Failure::Code::download, zip.error() });

    const PreparedLanguagePack pack { format, directory, *zip };
    auto finishing = [pack, finish = std::move(finish)] { return finish(pack); };
    const auto finished = co_await runBlocking(std::move(finishing));
    if (!finished)
        co_return std::unexpected(finished.error());
    co_return pack;
}

} // namespace

bool CodePointLess::operator()(const QString& a, const QString& b) const
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Surrogates (U+D800..U+DFFF) stand for code points above U+FFFF: move them past U+FFFF.
        auto fix = [](char16_t c) -> int { return c >= 0xD800 ? (c < 0xE000 ? c + 0x2000 : c - 0x800) : c; };
        return fix(x) < fix(y);
    }
    return a.size() < b.size();
}

QString LanguagePackInstaller::Failure::description() const
{
    return std::visit(
        [](const auto& error) -> QString {
            if constexpr (std::is_same_v<std::decay_t<decltype(error)>, std::error_code>)
                return errorText(error);
            else
                return error.description();
        },
        cause);
}

const QStringList& LanguagePackInstaller::flushSkipNames()
{
    static const QStringList names { QStringLiteral(".Trashes"), QStringLiteral(".Spotlight-V100"),
        QStringLiteral(".fseventsd"), QStringLiteral("System Volume Information") };
    return names;
}

LanguagePackInstaller::LanguagePackInstaller()
    : LanguagePackInstaller(Environment {})
{
}

LanguagePackInstaller::LanguagePackInstaller(Environment environment)
    : m_env(std::move(environment))
{
}

Nanos LanguagePackInstaller::steadyNow()
{
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

files::Result<files::Handle> LanguagePackInstaller::defaultOpen(const QString& path)
{
    return files::open(path);
}

void LanguagePackInstaller::log(const QString& message)
{
    log::tagged("LanguagePack", message);
}

qint64 LanguagePackInstaller::msSince(Nanos start) const
{
    return std::chrono::duration_cast<Millis>(m_env.now() - start).count();
}

double LanguagePackInstaller::secondsSince(Nanos start) const
{
    return toSeconds(m_env.now() - start);
}

QCoro::Task<std::expected<PreparedLanguagePack, LanguagePackInstaller::Failure>> LanguagePackInstaller::prepareV2(
    QString fwVersion, QString directory, Progress progress)
{
    Q_ASSERT(m_env.source);
    const auto info = co_await m_env.source->languagePackV2(product, fwVersion);
    if (!info)
        co_return std::unexpected(Failure { Failure::Code::lookup, info.error() });
    log(QStringLiteral("V2 pack %1 (id=%2) for FW %3: %4 bytes, sha256 %5")
            .arg(log::outside(info->packVersion), QString::number(info->id), log::outside(fwVersion),
                QString::number(info->size), log::outside(info->sha256)));
    auto downloading = m_env.source->downloadLanguagePackV2(info->id, std::move(progress));
    auto finish = [info = *info, limits = m_env.unzipLimits](
                      const PreparedLanguagePack& pack) { return finishV2(pack, info, limits); };
    co_return co_await downloadAndFinish(
        std::move(downloading), PreparedLanguagePack::Format::v2, std::move(directory), std::move(finish));
}

QCoro::Task<std::expected<PreparedLanguagePack, LanguagePackInstaller::Failure>> LanguagePackInstaller::prepareV1(
    QString fwVersion, QString directory, Progress progress)
{
    Q_ASSERT(m_env.source);
    const auto info = co_await m_env.source->languagePack(product, fwVersion);
    if (!info)
        co_return std::unexpected(Failure { Failure::Code::lookup, info.error() });
    log(QStringLiteral("V1 pack id=%1 for FW %2: %3 file(s)")
            .arg(QString::number(info->id), log::outside(fwVersion), QString::number(info->files.size())));
    auto downloading = m_env.source->downloadLanguagePack(info->id, std::move(progress));
    auto finish = [info = *info, key = m_env.headerKey, limits = m_env.unzipLimits](
                      const PreparedLanguagePack& pack) { return finishV1(pack, info, key, limits); };
    co_return co_await downloadAndFinish(
        std::move(downloading), PreparedLanguagePack::Format::v1, std::move(directory), std::move(finish));
}

std::expected<void, LanguagePackInstaller::ZipCheckError> LanguagePackInstaller::verifyZip(
    const QString& path, qint64 size, const QString& sha256)
{
    const auto file = files::open(path);
    if (!file)
        return std::unexpected(file.error());
    const int fd = file->get();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!md || EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1)
        return std::unexpected(posixError(ENOMEM));
    std::vector<char> chunk(static_cast<std::size_t>(hashChunkSize));
    qint64 count = 0;
    for (;;) {
        const auto n = files::read(fd, chunk.data(), chunk.size());
        if (!n)
            return std::unexpected(n.error());
        if (*n == 0)
            break;
        EVP_DigestUpdate(md.get(), chunk.data(), *n);
        count += static_cast<qint64>(*n);
    }
    if (count != size)
        return std::unexpected(IntegrityError::sizeMismatch(count, size));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    EVP_DigestFinal_ex(md.get(), digest, &digestSize);
    const QString actual = hexDigest(QByteArrayView(reinterpret_cast<const char*>(digest), digestSize));
    if (actual != sha256.toLower())
        return std::unexpected(IntegrityError::of(IntegrityError::Code::checksumMismatch));
    return {};
}

QString LanguagePackInstaller::hexDigest(QByteArrayView digest)
{
    return QString::fromLatin1(digest.toByteArray().toHex());
}

QStringList LanguagePackInstaller::topLevelItems(const QString& folder)
{
    QList<Entry> entries;
    collectEntries(folder, {}, true, entries);
    QStringList names;
    for (const Entry& e : entries) {
        if (!e.relativePath.contains(QLatin1Char('/')))
            names << e.relativePath;
    }
    std::sort(names.begin(), names.end(), CodePointLess());
    QStringList paths;
    for (const QString& name : names)
        paths << joined(folder, name);
    return paths;
}

std::map<QString, QString, CodePointLess> LanguagePackInstaller::listFiles(const QString& folder)
{
    QList<Entry> entries;
    collectEntries(folder, {}, true, entries);
    std::map<QString, QString, CodePointLess> files;
    for (const Entry& e : entries) {
        // Links are left out: their bytes would come from wherever they point.
        if (e.isRegularFile)
            files[e.relativePath] = e.path;
    }
    return files;
}

void LanguagePackInstaller::collectEntries(
    const QString& folder, const QString& prefix, bool skipHidden, QList<Entry>& into)
{
    const auto found = listDirectory(folder);
    if (!found)
        return;
    for (const DirEntry& e : *found) {
        if (skipHidden && isHiddenName(e.name))
            continue;
        const QString relative = prefix.isEmpty() ? e.name : prefix + QLatin1Char('/') + e.name;
        const QString path = joined(folder, e.name);
        into.append(Entry { relative, path, e.isFolder, e.isRegularFile });
        if (e.isFolder)
            collectEntries(path, relative, skipHidden, into);
    }
}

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
    const QString lang = joined(volumeRoot, QStringLiteral("Lang"));
    const StepProgress report = progress ? progress : [](int, int) {};
    const StopCheck stopped = stop ? stop : [] { return false; };
    return pack.format == PreparedLanguagePack::Format::v1 ? installV1(pack, lang, report, stopped)
                                                           : installV2(pack, lang, report, stopped);
}

std::expected<void, std::error_code> LanguagePackInstaller::installV1(
    const PreparedLanguagePack& pack, const QString& lang, const StepProgress& progress, const StopCheck& stop) const
{
    if (const auto ec = makePath(lang))
        return std::unexpected(ec);
    const auto entries = topLevelEntries(pack.directory);
    if (!entries)
        return std::unexpected(entries.error());
    QList<Entry> files;
    for (const Entry& e : *entries) {
        // Only files are copied: a link's bytes would come from wherever it points.
        if (e.isRegularFile && hasBinExtension(e.relativePath))
            files << e;
    }
    const int n = static_cast<int>(files.size());
    for (int i = 1; i <= n; ++i) {
        if (stop())
            return std::unexpected(posixError(ECANCELED));
        const Entry& file = files[i - 1];
        const QString destination = joined(lang, file.relativePath);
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
    if (const auto ec = makePath(lang))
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
        log(QStringLiteral("V2 install: FAILED deleting stale files in %1: %2").arg(log::outside(lang), errorText(ec)));
        return std::unexpected(ec);
    };
    for (int k = 1; k <= staleCount; ++k) {
        if (stop())
            return failDeleting(posixError(ECANCELED));
        if (const auto error = files::remove(staleFiles[k - 1].path);
            error && error != std::errc::no_such_file_or_directory)
            return failDeleting(error);
        progress(k, total);
    }
    std::stable_sort(
        staleFolders.begin(), staleFolders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, path] : staleFolders) {
        if (!exists(path))
            continue;
        std::error_code ec;
        std::filesystem::remove_all(fsPath(path), ec);
        if (ec)
            return failDeleting(ec);
    }
    log(QStringLiteral("V2 install: deleted %1 stale file(s), %2 folder(s) in %3")
            .arg(QString::number(staleCount), QString::number(staleFolders.size()), seconds(secondsSince(start))));

    const Nanos writingStart = m_env.now();
    Nanos batchStart = writingStart;
    int written = 0;
    int unchanged = 0;
    int slowTotal = 0;
    int slowSinceLine = 0;
    int lastLineAt = 0;
    QSet<QString> newFolders;
    auto failWriting = [](const QString& relative, std::error_code ec) {
        log(QStringLiteral("V2 install: FAILED writing %1: %2").arg(log::outside(relative), errorText(ec)));
        return std::unexpected(ec);
    };

    QByteArray content;
    QByteArray old;
    int i = 0;
    for (const auto& [relative, source] : packFiles) {
        ++i;
        if (stop())
            return std::unexpected(posixError(ECANCELED));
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
        const QString destination = joined(lang, relative);
        bool same = false;
        if (readInto(old, destination, files::Links::refuse) && old.size() == size) {
            if (auto got = readInto(content, source); !got)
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
            const bool parentExisted = isFolder(parent);
            if (const auto ec = makePath(parent))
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
                        seconds(toSeconds(now - batchStart)), QString::number(slowSinceLine),
                        QString::number(slowFileMs), seconds(toSeconds(now - writingStart))));
            batchStart = now;
            slowSinceLine = 0;
            lastLineAt = i;
        }
    }
    const Nanos end = m_env.now();
    log(QStringLiteral("V2 install: wrote %1 file(s), %2 unchanged, %3 new folder(s), %4 slow in %5; total %6")
            .arg(QString::number(written), QString::number(unchanged), QString::number(newFolders.size()),
                QString::number(slowTotal), seconds(toSeconds(end - writingStart)), seconds(toSeconds(end - start))));
    return {};
}

void LanguagePackInstaller::removeDoneMarker(const QString& volumeRoot)
{
    const QString marker = volumeRoot + QStringLiteral("/Lang/.done");
    if (!exists(marker))
        return;
    std::error_code ec;
    std::filesystem::remove_all(fsPath(marker), ec);
    if (ec)
        log(QStringLiteral("could not remove old %1: %2").arg(log::outside(marker), errorText(ec)));
    else
        log(QStringLiteral("removed old %1").arg(log::outside(marker)));
}

std::expected<void, std::error_code> LanguagePackInstaller::flushAndMarkDone(const QString& volumeRoot) const
{
    const Nanos start = m_env.now();
    const QString lang = joined(volumeRoot, QStringLiteral("Lang"));
    if (const auto ec = makePath(lang))
        return std::unexpected(ec);
    const auto flushed = m_env.flushVolume ? m_env.flushVolume(volumeRoot)
                                           : std::unexpected(std::make_error_code(std::errc::function_not_supported));
    if (flushed) {
        log(QStringLiteral("flushed volume %1 in %2").arg(log::outside(volumeRoot), seconds(secondsSince(start))));
    } else {
        log(QStringLiteral("volume flush failed (%1), falling back to per-file flush").arg(errorText(flushed.error())));
        const auto count = flushTree(volumeRoot);
        if (!count)
            return std::unexpected(count.error());
        log(QStringLiteral("flushed %1 item(s) on %2 in %3")
                .arg(QString::number(*count), log::outside(volumeRoot), seconds(secondsSince(start))));
    }
    const QString marker = joined(lang, QStringLiteral(".done"));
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
        log(QStringLiteral("flush: could not open %1: %2").arg(log::outside(path), errorText(ec)));
        return std::unexpected(ec);
    }
    if (const auto ec = files::flush(file->get())) {
        log(QStringLiteral("flush: failed on %1: %2").arg(log::outside(path), errorText(ec)));
        return std::unexpected(ec);
    }
    return {};
}

std::expected<void, std::error_code> LanguagePackInstaller::flushTreeBelow(const QString& folder, int& count) const
{
    const auto found = listDirectory(folder);
    if (!found)
        return {};
    for (const DirEntry& e : *found) {
        if (flushSkipNames().contains(e.name) || (!e.isFolder && !e.isRegularFile))
            continue;
        const QString path = joined(folder, e.name);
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
