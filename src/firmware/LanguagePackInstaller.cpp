/*
 * Prepares a language pack: looks it up at the firmware service, downloads the archive, checks it
 * and unpacks it into the given directory. prepareV2 and prepareV1 each build a finish step and
 * pass it with the download to downloadAndFinish, which awaits the archive and then runs that step
 * on another thread. A version 2 archive is checked as a whole before it is unpacked, a version 1
 * pack file by file afterwards. The source in the environment must be set before either is called.
 * Once the archive is there, a failing step cleans up through failPreparation.
 */
#include "firmware/LanguagePackInstaller.h"

#include "core/Blocking.h"
#include "core/Files.h"
#include "core/Log.h"
#include "firmware/FirmwareValidation.h"
#include "firmware/LanguagePackFiles.h"

#include <openssl/evp.h>

#include <cerrno>
#include <memory>
#include <new>

namespace korvel {

namespace {

using Failure = LanguagePackInstaller::Failure;

// A list of names as the diagnostics write it: ["Alpha", "fonts"].
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (QString name : names) {
        // Backslashes go first. The other way round, the backslash put before a quotation mark
        // would be doubled as well.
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

// A preparation that failed: what it made goes.
std::unexpected<Failure> failPreparation(const PreparedLanguagePack& pack, Failure::Code code, Failure::Cause cause)
{
    pack.cleanup();
    return std::unexpected(Failure { code, std::move(cause) });
}

// Unpacks and checks a version 2 archive; on failure removes what the preparation made.
std::expected<void, Failure> finishV2(
    const PreparedLanguagePack& pack, const LanguagePackV2Info& info, const UnzipLimits& limits)
{
    // Comes before unpacking, so an archive of the wrong size or digest puts nothing into the
    // directory.
    if (auto verified = LanguagePackInstaller::verifyZip(*pack.zipPath, info.size, info.sha256); !verified) {
        // The two variants are different types, so the error is taken out of one and wrapped again
        // as a Cause.
        auto cause = std::visit([](auto e) { return Failure::Cause(e); }, verified.error());
        return failPreparation(pack, Failure::Code::validation, std::move(cause));
    }
    LanguagePackInstaller::log(QStringLiteral("V2 zip verified (size + sha256)"));
    if (auto unpacked = unzipArchive(*pack.zipPath, pack.directory, limits); !unpacked)
        return failPreparation(pack, Failure::Code::extract, unpacked.error());
    QStringList names;
    for (const QString& item : LanguagePackInstaller::topLevelItems(pack.directory))
        names << fileName(item);
    LanguagePackInstaller::log(QStringLiteral("V2 zip extracted: top-level items %1").arg(quotedList(names)));
    // topLevelItems leaves hidden names out and gives nothing for a folder it cannot list, so an
    // archive holding just "__MACOSX" is refused as empty.
    if (names.isEmpty())
        return failPreparation(pack, Failure::Code::validation, IntegrityError::of(IntegrityError::Code::emptyPack));
    return {};
}

// A version 1 language file checked as validateLanguageFile() does, without holding it whole: the
// header from its first bytes, then the byte sum a block at a time.
std::expected<void, Failure::Cause> checkLanguageFile(
    const QString& path, const std::optional<QString>& checksum, const FirmwareHeaderKey& key)
{
    const auto file = files::open(path);
    if (!file)
        return std::unexpected(file.error());
    // One buffer serves the header and then the sum, so hashChunkSize must not be smaller than
    // firmwareMinimumSize.
    QByteArray block(LanguagePackInstaller::hashChunkSize, Qt::Uninitialized);
    const auto head = languagepack::readBlock(file->get(), block.data(), std::size_t(firmwareMinimumSize), 0);
    if (!head)
        return std::unexpected(head.error());
    // The view covers just the bytes that came. A file of 50 bytes is thus refused as
    // fileTooShort, and the uninitialised rest of the block is not looked at.
    if (auto valid = validateLanguageFile(QByteArrayView(block.constData(), qsizetype(*head)), std::nullopt, key);
        !valid)
        return std::unexpected(valid.error());
    if (!checksum)
        return {};
    std::uint64_t sum = 0;
    qint64 size = 0;
    for (;;) {
        // size is also the read offset. It starts at 0 again, so the header bytes read above are
        // part of the sum.
        const auto n = languagepack::readBlock(file->get(), block.data(), std::size_t(block.size()), size);
        if (!n)
            return std::unexpected(n.error());
        sum = addByteSum(sum, QByteArrayView(block.constData(), qsizetype(*n)));
        size += qint64(*n);
        // readBlock stops short at the end of the file alone. A file that fills its last block
        // exactly takes one more round, which adds 0 bytes.
        if (*n < std::size_t(block.size()))
            break;
    }
    if (auto valid = checkByteSum(sum, size, *checksum); !valid)
        return std::unexpected(valid.error());
    return {};
}

// Every .bin file at the top of the pack is header-checked; those the pack lists also by their
// byte sum. On failure removes what the preparation made.
std::expected<void, Failure> finishV1(const PreparedLanguagePack& pack, const LanguagePackInfo& info,
    const FirmwareHeaderKey& key, const UnzipLimits& limits)
{
    if (auto unpacked = unzipArchive(*pack.zipPath, pack.directory, limits); !unpacked)
        return failPreparation(pack, Failure::Code::extract, unpacked.error());
    // Unlike topLevelItems, this tells a failed listing from an empty folder, and it includes
    // hidden names, so a hidden .bin file is checked too.
    const auto entries = languagepack::topLevelEntries(pack.directory);
    if (!entries)
        return failPreparation(pack, Failure::Code::validation, entries.error());
    for (const auto& entry : *entries) {
        // Folders, links and files with other extensions are passed over and do not fail the pack.
        if (!entry.isRegularFile || !languagepack::hasBinExtension(entry.relativePath))
            continue;
        std::optional<QString> checksum;
        for (const LanguageFileInfo& file : info.files) {
            // The name must match exactly, case included, though the extension test above ignores
            // case. With duplicates the first one counts. Without a match checksum stays empty and
            // the file gets the header checks alone.
            if (file.filename == entry.relativePath) {
                checksum = file.checksum;
                break;
            }
        }
        if (auto valid = checkLanguageFile(entry.path, checksum, key); !valid)
            return failPreparation(pack, Failure::Code::validation, valid.error());
    }
    return {};
}

// The rest of a preparation once the service has named the pack: the archive downloaded, then
// checked and unpacked off the GUI thread by finish. listedSize: the archive's size as the lookup
// listed it (0: none listed).
QCoro::Task<std::expected<PreparedLanguagePack, Failure>> downloadAndFinish(
    QCoro::Task<std::expected<QString, LanguagePackSourceError>> downloading, PreparedLanguagePack::Format format,
    QString directory, qint64 listedSize,
    std::function<std::expected<void, Failure>(const PreparedLanguagePack&)> finish)
{
    const auto zip = co_await std::move(downloading);
    if (!zip) {
        // More bytes than the lookup listed is the archive's fault, not the connection's: its size
        // does not match, as when fewer come.
        if (listedSize > 0 && zip.error().servedBytes > listedSize)
            co_return std::unexpected(Failure {
                Failure::Code::validation, IntegrityError::sizeMismatch(zip.error().servedBytes, listedSize) });
        co_return std::unexpected(Failure { Failure::Code::download, zip.error() });
    }

    const PreparedLanguagePack pack { format, directory, *zip };
    // pack is copied and finish moved in, because the step runs on another thread and should not
    // depend on this coroutine's locals.
    auto finishing = [pack, finish = std::move(finish)]() -> std::expected<void, Failure> {
        // Memory that cannot be had fails the preparation with its error: thrown out of the pool's
        // thread, it would end nowhere and leave the caller waiting for good.
        try {
            return finish(pack);
        } catch (const std::bad_alloc&) {
            // Goes through failPreparation so that what was unpacked before memory ran out is
            // cleaned up as well.
            return failPreparation(pack, Failure::Code::validation, languagepack::posixError(ENOMEM));
        }
    };
    const auto finished = co_await runBlocking(std::move(finishing));
    if (!finished)
        co_return std::unexpected(finished.error());
    co_return pack;
}

} // namespace

// Orders strings by Unicode code point. Plain comparison of UTF-16 units would put U+1F600, stored
// as D83D DE00, before U+FF21. The first unit that differs decides, and a string that is the start
// of another comes first.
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
        // U+FF21 becomes 0xFF21 - 0x800 = 0xF721 and the surrogate D83D becomes 0xD83D + 0x2000 =
        // 0xF83D, so the surrogate sorts last. Units below 0xD800 keep their value, and the two
        // moved ranges do not overlap.
        return fix(x) < fix(y);
    }
    return a.size() < b.size();
}

QString LanguagePackInstaller::Failure::description() const
{
    return std::visit(
        [](const auto& error) -> QString {
            // std::error_code has no description(), so this must be if constexpr: with a plain if,
            // both branches would have to compile for every type the cause can hold.
            if constexpr (std::is_same_v<std::decay_t<decltype(error)>, std::error_code>)
                return languagepack::errorText(error);
            else
                return error.description();
        },
        cause);
}

// Names of folders that macOS and Windows keep at the top of a volume. The list is built on the
// first call and shared from then on, so the reference stays valid.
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

// The steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// a reading means something just in comparison with another from this clock.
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

// start must come from m_env.now() too, or the difference is meaningless. The cast cuts off any
// fraction of a millisecond.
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
    // The listed size is used twice: by the download here, and by downloadAndFinish below to tell
    // an archive that is too long from a broken connection.
    auto downloading = m_env.source->downloadLanguagePackV2(info->id, info->size, std::move(progress));
    // Info and limits are copied into the step, which then needs nothing from this installer while
    // it runs on the other thread.
    auto finish = [info = *info, limits = m_env.unzipLimits](
                      const PreparedLanguagePack& pack) { return finishV2(pack, info, limits); };
    co_return co_await downloadAndFinish(
        std::move(downloading), PreparedLanguagePack::Format::v2, std::move(directory), info->size, std::move(finish));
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
    // The header key goes along because checkLanguageFile has to decrypt the header of each .bin
    // file.
    auto finish = [info = *info, key = m_env.headerKey, limits = m_env.unzipLimits](
                      const PreparedLanguagePack& pack) { return finishV1(pack, info, key, limits); };
    // The 0 stands for no listed size, since the version 1 lookup gives none. A failed download is
    // then reported as a download failure whatever number of bytes was served.
    co_return co_await downloadAndFinish(
        std::move(downloading), PreparedLanguagePack::Format::v1, std::move(directory), 0, std::move(finish));
}

// Counts and hashes the archive in one pass, holding a single chunk in memory. The size is judged
// before the digest, so a download that was cut short is reported as a size mismatch, with both
// numbers, and not as a wrong checksum.
std::expected<void, LanguagePackInstaller::ZipCheckError> LanguagePackInstaller::verifyZip(
    const QString& path, qint64 size, const QString& sha256)
{
    const auto file = files::open(path);
    if (!file)
        return std::unexpected(file.error());
    const int fd = file->get();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!md || EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1)
        return std::unexpected(languagepack::posixError(ENOMEM));
    std::vector<char> chunk(static_cast<std::size_t>(hashChunkSize));
    qint64 count = 0;
    for (;;) {
        const auto n = files::read(fd, chunk.data(), chunk.size());
        if (!n)
            return std::unexpected(n.error());
        // 0 bytes mark the end. A short read before that does no harm, as just the *n bytes that
        // came are hashed and counted.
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
    // toHex() writes lower-case digits, so the announced digest is brought to lower case before
    // the texts are compared.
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
        // collectEntries walks the whole tree; a relative path without a slash belongs to the top
        // level.
        if (!e.relativePath.contains(QLatin1Char('/')))
            names << e.relativePath;
    }
    // The listing comes in the file system's order, so sorting is what makes the result the same
    // on different volumes.
    std::sort(names.begin(), names.end(), CodePointLess());
    QStringList paths;
    for (const QString& name : names)
        paths << languagepack::joined(folder, name);
    return paths;
}

// Maps relative to full paths for the regular files of the tree, hidden ones left out, in code
// point order. Folders appear just as parts of paths, so an empty folder leaves no trace here.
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

// Walks the tree depth first and puts each folder into the list ahead of its contents. Entries are
// added to into, which is not cleared first, because the recursive calls share it.
void LanguagePackInstaller::collectEntries(
    const QString& folder, const QString& prefix, bool skipHidden, QList<Entry>& into)
{
    const auto found = languagepack::listDirectory(folder);
    // Ends this branch alone: the folder's own entry is already in the list, its contents are
    // missing from it, and the caller gets no error.
    if (!found)
        return;
    for (const languagepack::DirEntry& e : *found) {
        // Skipped before the recursion, so everything below a hidden folder is left out with it.
        if (skipHidden && languagepack::isHiddenName(e.name))
            continue;
        // With the prefix "Alpha" the name "fonts" becomes "Alpha/fonts". At the top the prefix is
        // empty and no slash is put in front, which topLevelItems relies on.
        const QString relative = prefix.isEmpty() ? e.name : prefix + QLatin1Char('/') + e.name;
        const QString path = languagepack::joined(folder, e.name);
        into.append(Entry { relative, path, e.isFolder, e.isRegularFile });
        // A link does not count as a folder, so the walk cannot leave the tree or go round in
        // circles through one.
        if (e.isFolder)
            collectEntries(path, relative, skipHidden, into);
    }
}

} // namespace korvel
