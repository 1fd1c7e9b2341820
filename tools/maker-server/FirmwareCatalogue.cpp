/*
 * Generates firmware files, language packs and recovery archives in memory, describes them as JSON
 * for the lookups and hands out their bytes by download path. An added item takes the next number
 * of one id counter, gets a listing in the list of its kind, and has its bytes stored by addFile
 * under a path holding that id. Listings and bytes are kept apart, which lets a listing disagree
 * with what is served. One non-recursive mutex guards the lists, the file map and both counters,
 * so methods that delegate to another adding method must not hold it.
 */
#include "maker-server/FirmwareCatalogue.h"

#include "firmware/FirmwareVersion.h"
#include "firmware/testing/FirmwareFixtures.h"
#include "firmware/testing/ZipBuilder.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QTimeZone>

#include <ranges>

namespace korvel::maker {

namespace {

// The C locale keeps day and month names in English whatever the system's language. The time is
// converted to UTC first because the pattern writes GMT as fixed text.
std::string httpDate(const QDateTime& time)
{
    return QLocale::c()
        .toString(time.toTimeZone(QTimeZone::utc()), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toStdString();
}

// "3.1.0" gives 3. A version without parsed components counts as major 0, so all such versions
// fall into the same group as a real 0.x.
qint64 majorOf(const QString& version)
{
    const auto components = parseVersionComponents(version);
    return components.isEmpty() ? 0 : components.first();
}

} // namespace

FirmwareCatalogue::FirmwareCatalogue(FirmwareHeaderKey key)
    : m_key(std::move(key))
{
}

void FirmwareCatalogue::addFile(const std::string& downloadPath, QByteArray bytes)
{
    // Called with the lock held.
    const QByteArray digest = fixtures::sha256Hex(bytes).left(16).toLatin1();
    // The revision is part of both validators: at revision 2 the ETag ends in "-2" and the date is
    // two seconds past the base time. Raising it therefore renews the validators even when the
    // bytes stay the same. The digest has to be taken before this point, since the bytes are moved
    // away here.
    CatalogueFile file {
        std::make_shared<const QByteArray>(std::move(bytes)),
        "\"" + digest.toStdString() + "-" + std::to_string(m_revision) + "\"",
        httpDate(QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc()).addSecs(m_revision)),
    };
    // An existing entry is replaced, not altered. Whoever still holds the old shared bytes goes on
    // reading the old content.
    m_files[downloadPath] = std::move(file);
}

qint64 FirmwareCatalogue::addFirmware(
    const QString& version, qint64 bodySize, bool withChecksum, const QString& description)
{
    fixtures::FirmwareFileLayout layout;
    layout.version = version.toLatin1();
    // The second argument derives from the version, so the body is tied to the version and not to
    // the order of the calls.
    layout.body = fixtures::ZipBuilder::randomBytes(bodySize, static_cast<std::uint32_t>(qHash(version)));
    QByteArray bytes = fixtures::firmwareFile(layout, m_key);
    const QString checksum = fixtures::checksumText(bytes);

    // The costly generation is done before locking, so lookups from other threads wait only while
    // the listing and the file are entered.
    std::lock_guard lock(m_mutex);
    const qint64 id = m_nextId++;
    m_firmware.append({ id, version, QStringLiteral("qrt4410_%1.bin").arg(version),
        description.isEmpty() ? QStringLiteral("Firmware %1").arg(version) : description,
        withChecksum ? std::optional(checksum) : std::nullopt });
    addFile("/api/firmware/" + std::to_string(id) + "/download/", std::move(bytes));
    return id;
}

// Nothing is compared here: a checksum that does not fit the bytes, or none at all, is listed as
// given.
qint64 FirmwareCatalogue::addFirmwareFile(const QString& version, QByteArray bytes, std::optional<QString> checksum)
{
    std::lock_guard lock(m_mutex);
    const qint64 id = m_nextId++;
    m_firmware.append({ id, version, QStringLiteral("qrt4410_%1.bin").arg(version),
        QStringLiteral("Firmware %1").arg(version), std::move(checksum) });
    addFile("/api/firmware/" + std::to_string(id) + "/download/", std::move(bytes));
    return id;
}

void FirmwareCatalogue::corruptFirmwareFiles()
{
    std::lock_guard lock(m_mutex);
    // Raised once for the whole batch, so all files changed by this call share a Last-Modified
    // time and their ETags differ from those before.
    ++m_revision;
    for (const Firmware& firmware : m_firmware) {
        const std::string path = "/api/firmware/" + std::to_string(firmware.id) + "/download/";
        const auto it = m_files.find(path);
        // Files of 80 bytes or fewer are left as they are and keep their old validators.
        if (it == m_files.end() || it->second.bytes->size() <= 80)
            continue;
        QByteArray bytes = *it->second.bytes;
        // XOR with a nonzero value is sure to change the byte, for example 0x00 to 0x5A. It also
        // undoes itself: a second call brings the original content back, though under new
        // validators.
        bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x5A);
        addFile(path, std::move(bytes));
    }
}

qint64 FirmwareCatalogue::addLanguagePack(
    const QString& fwVersion, const QList<std::pair<QString, QByteArray>>& languages)
{
    QList<fixtures::PackFile> files;
    QStringList listed;
    for (const auto& [code, body] : languages) {
        files.append({ code + QStringLiteral(".bin"), fixtures::languageFile(body, m_key) });
        listed.append(code + QStringLiteral(".bin"));
    }
    // The archive and the listing below come from the same list of files, so names and checksums
    // agree with what is served. Here every file is listed too; addFaultyPack passes a shorter
    // list to leave one out.
    QByteArray zip = fixtures::packArchive(files);

    std::lock_guard lock(m_mutex);
    const qint64 id = m_nextId++;
    m_packs.append(fixtures::v1Info(id, fwVersion, files, listed));
    addFile("/api/language-packs/" + std::to_string(id) + "/download/", std::move(zip));
    return id;
}

qint64 FirmwareCatalogue::addLanguagePackV2(
    const QString& fwVersion, const QString& packVersion, const QList<fixtures::PackFile>& files)
{
    QByteArray zip = fixtures::packArchive(files);
    std::lock_guard lock(m_mutex);
    const qint64 id = m_nextId++;
    // The firmware version is stored beside the info because languagePackV2 matches on it, while
    // its answer does not include it.
    m_packsV2.append({ fwVersion, fixtures::v2Info(id, packVersion, zip) });
    addFile("/api/language-packs-v2/" + std::to_string(id) + "/download/", std::move(zip));
    return id;
}

// Only the id and the firmware version of info are overwritten. Its product stays, so a pack with
// another product code is found only under that code, and its file list need not match the
// archive.
qint64 FirmwareCatalogue::addLanguagePack(const QString& fwVersion, LanguagePackInfo info, QByteArray zip)
{
    std::lock_guard lock(m_mutex);
    info.id = m_nextId++;
    info.fwVersion = fwVersion;
    m_packs.append(info);
    addFile("/api/language-packs/" + std::to_string(info.id) + "/download/", std::move(zip));
    return info.id;
}

qint64 FirmwareCatalogue::addLanguagePackV2(const QString& fwVersion, LanguagePackV2Info info, QByteArray zip)
{
    std::lock_guard lock(m_mutex);
    // Callers may pass any id, such as the 0 that addFaultyPack uses, because it is replaced
    // before the info is stored.
    info.id = m_nextId++;
    m_packsV2.append({ fwVersion, info });
    addFile("/api/language-packs-v2/" + std::to_string(info.id) + "/download/", std::move(zip));
    return info.id;
}

QList<FirmwareCatalogue::PackFault> FirmwareCatalogue::allPackFaults()
{
    // Kept by hand in the order of the enum; a new fault has to be added here as well as to the
    // switches in packFaultName and addFaultyPack.
    return { PackFault::sizeOneByteOff, PackFault::wrongDigest, PackFault::upperCaseDigest, PackFault::emptyPack,
        PackFault::corruptZip, PackFault::listedBadChecksum, PackFault::unlistedBadHeader };
}

QString FirmwareCatalogue::packFaultName(PackFault fault)
{
    switch (fault) {
    case PackFault::sizeOneByteOff:
        return QStringLiteral("size-off");
    case PackFault::wrongDigest:
        return QStringLiteral("wrong-digest");
    case PackFault::upperCaseDigest:
        return QStringLiteral("upper-digest");
    case PackFault::emptyPack:
        return QStringLiteral("empty");
    case PackFault::corruptZip:
        return QStringLiteral("corrupt");
    case PackFault::listedBadChecksum:
        return QStringLiteral("v1-checksum");
    case PackFault::unlistedBadHeader:
        return QStringLiteral("v1-header");
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new one is not handled.
    return {};
}

// Starts from a sound archive with a matching description and then spoils one thing per fault, so
// that a refusal can be traced to a single cause. The faults of version 1 are built from the
// English language file instead of the tree.
qint64 FirmwareCatalogue::addFaultyPack(const QString& fwVersion, PackFault fault)
{
    const QList<fixtures::PackFile> tree { { QStringLiteral("fonts/latin.fnt"), QByteArray(4096, 'f') },
        { QStringLiteral("strings/en.json"), QByteArray(R"({"hello":"Hello"})") } };
    const QByteArray zip = fixtures::packArchive(tree);
    LanguagePackV2Info info = fixtures::v2Info(0, QStringLiteral("2.0"), zip);
    const QByteArray english = fixtures::languageFile(QByteArray(2048, 'e'), m_key);
    switch (fault) {
    case PackFault::sizeOneByteOff:
        info.size += 1;
        return addLanguagePackV2(fwVersion, info, zip);
    case PackFault::wrongDigest:
        // This is a well-formed digest of different bytes, so only comparing it with the archive's
        // own reveals the fault.
        info.sha256 = fixtures::sha256Hex(zip + "other");
        return addLanguagePackV2(fwVersion, info, zip);
    case PackFault::upperCaseDigest:
        info.sha256 = info.sha256.toUpper();
        return addLanguagePackV2(fwVersion, info, zip);
    case PackFault::emptyPack: {
        // Size and digest are computed from this very archive, so both checks pass and only the
        // lack of usable files is left to notice.
        const QByteArray hidden = fixtures::packArchive(
            { { QStringLiteral("__MACOSX/._latin.fnt"), "x" }, { QStringLiteral(".DS_Store"), "y" } });
        return addLanguagePackV2(fwVersion, fixtures::v2Info(0, QStringLiteral("2.0"), hidden), hidden);
    }
    case PackFault::corruptZip: {
        // The description is made from the half, so size and digest match. A zip keeps its central
        // directory at the end, which is the part cut off.
        const QByteArray half = zip.left(zip.size() / 2);
        return addLanguagePackV2(fwVersion, fixtures::v2Info(0, QStringLiteral("2.0"), half), half);
    }
    case PackFault::listedBadChecksum: {
        QByteArray damaged = english;
        // The last byte moves up by one, wrapping from 0xFF to 0x00, so the byte sum changes
        // either way. The listing below is made from the undamaged file, while the archive carries
        // this one.
        damaged[damaged.size() - 1] = static_cast<char>(damaged[damaged.size() - 1] + 1);
        const QList<fixtures::PackFile> files { { QStringLiteral("en.bin"), damaged } };
        LanguagePackInfo listing
            = fixtures::v1Info(0, fwVersion, { { QStringLiteral("en.bin"), english } }, { QStringLiteral("en.bin") });
        return addLanguagePack(fwVersion, listing, fixtures::packArchive(files));
    }
    case PackFault::unlistedBadHeader: {
        const FirmwareHeaderKey otherKey { Secret(QString(32, QLatin1Char('1'))),
            Secret(QString(32, QLatin1Char('2'))) };
        // The listed en.bin is sound and xx.BIN is missing from the listed names, so checking the
        // listed files alone finds nothing wrong. Its extension is in capitals, unlike that of the
        // other language files here.
        const QList<fixtures::PackFile> files { { QStringLiteral("en.bin"), english },
            { QStringLiteral("xx.BIN"), fixtures::languageFile("unlisted", otherKey) } };
        return addLanguagePack(fwVersion, fixtures::v1Info(0, fwVersion, files, { QStringLiteral("en.bin") }),
            fixtures::packArchive(files));
    }
    }
    // Ids start at 1, so 0 can't be mistaken for a pack.
    return 0;
}

qint64 FirmwareCatalogue::addHostilePack(
    const QString& fwVersion, fixtures::HostileArchive kind, const QString& escapeTarget, const UnzipLimits& limits)
{
    QByteArray zip = fixtures::hostileArchive(kind, escapeTarget, limits);
    // Described before the archive is moved, and from the archive itself, so that size and digest
    // fit and the pack is not turned away before it is unpacked. The kind's name serves as the
    // pack version.
    const LanguagePackV2Info info = fixtures::v2Info(0, fixtures::hostileArchiveName(kind), zip);
    return addLanguagePackV2(fwVersion, info, std::move(zip));
}

qint64 FirmwareCatalogue::addMetadata(
    const QString& version, const QList<fixtures::PackFile>& files, const QString& description)
{
    QByteArray zip = fixtures::packArchive(files);
    std::lock_guard lock(m_mutex);
    const qint64 id = m_nextId++;
    // The creation time is the same for all recovery data; latestMetadata chooses by version and
    // order of adding, not by time.
    m_metadata.append({ id, version, QStringLiteral("qrt4410_recovery_%1.zip").arg(version),
        description.isEmpty() ? QStringLiteral("Recovery data %1").arg(version) : description,
        QStringLiteral("2026-01-01T12:00:00Z") });
    addFile("/api/metadata/" + std::to_string(id) + "/download/", std::move(zip));
    return id;
}

// The match is exact and case-sensitive. An unknown name gives no value, which leaves it to the
// caller to reject it.
std::optional<FirmwareCatalogue::RecoveryLayout> FirmwareCatalogue::recoveryLayoutNamed(const QString& name)
{
    if (name == QLatin1String("wrapper"))
        return RecoveryLayout::wrapper;
    if (name == QLatin1String("flat"))
        return RecoveryLayout::flat;
    if (name == QLatin1String("single-file"))
        return RecoveryLayout::singleFile;
    if (name == QLatin1String("empty"))
        return RecoveryLayout::empty;
    if (name == QLatin1String("lang-file"))
        return RecoveryLayout::langFile;
    return std::nullopt;
}

qint64 FirmwareCatalogue::addRecoveryData(RecoveryLayout layout)
{
    // The folders shared by three of the layouts, so that wrapper, flat and langFile differ only
    // in where these files lie and what lies beside them.
    const QList<fixtures::PackFile> media {
        { QStringLiteral("photo/welcome.jpg"), fixtures::ZipBuilder::randomBytes(48 * 1024, 41) },
        { QStringLiteral("video/intro.mp4"), fixtures::ZipBuilder::randomBytes(96 * 1024, 42) },
        { QStringLiteral("Ani_bg/bg_01.bin"), fixtures::ZipBuilder::randomBytes(16 * 1024, 43) },
        { QStringLiteral("Ani_Ox/ox_01.bin"), fixtures::ZipBuilder::randomBytes(16 * 1024, 44) },
    };
    QList<fixtures::PackFile> files;
    switch (layout) {
    case RecoveryLayout::wrapper:
        // "photo/welcome.jpg" becomes "qrt4410_factory/photo/welcome.jpg". The "__MACOSX" entry
        // added after the loop gives the archive a second top-level folder, so the wrapper can't
        // be found by simply expecting one.
        for (const auto& file : media)
            files.append({ QStringLiteral("qrt4410_factory/") + file.path, file.data });
        files.append({ QStringLiteral("__MACOSX/qrt4410_factory/._welcome.jpg"), QByteArray(82, 'm') });
        break;
    case RecoveryLayout::flat:
        files = media;
        files.append({ QStringLiteral(".DS_Store"), QByteArray(64, 'd') });
        break;
    case RecoveryLayout::singleFile:
        files.append({ QStringLiteral("factory.bin"), fixtures::ZipBuilder::randomBytes(8 * 1024, 45) });
        break;
    case RecoveryLayout::empty:
        break;
    case RecoveryLayout::langFile:
        files = media;
        files.append({ QStringLiteral("Lang"), QByteArray("not a folder") });
        break;
    }
    // The version is fixed, so a later call wins over an earlier one by the rule for equal
    // versions in latestMetadata. Recovery data added with a higher version would still come
    // first.
    return addMetadata(QStringLiteral("3.1.0"), files);
}

std::optional<QJsonObject> FirmwareCatalogue::latestFirmware(const QString& currentVersion) const
{
    std::lock_guard lock(m_mutex);
    const Firmware* best = nullptr;
    // Keeps the newest version seen so far. Only a strictly newer one replaces it, so of equal
    // versions the one added first stays, the opposite of latestMetadata.
    const auto consider = [&](bool sameMajorOnly) {
        for (const Firmware& f : m_firmware) {
            if (sameMajorOnly && majorOf(f.version) != majorOf(currentVersion))
                continue;
            if (!best || isFirmwareVersionNewer(f.version, best->version))
                best = &f;
        }
    };
    // With 3.1.0 and 1.5 on offer, "1.4" gets 1.5 and "3.0.0" gets 3.1.0, while "2.0" finds no
    // match here and falls to the second pass, which gives 3.1.0. The answer need not be newer
    // than the current version: "3.2.0" also gets 3.1.0.
    if (!currentVersion.isEmpty())
        consider(true);
    if (!best)
        consider(false);
    if (!best)
        return std::nullopt;
    QJsonObject answer {
        { QStringLiteral("id"), best->id },
        { QStringLiteral("version"), best->version },
        { QStringLiteral("filename"), best->filename },
        { QStringLiteral("description"), best->description },
    };
    // The key is present even without a checksum, with JSON null as its value.
    answer.insert(QStringLiteral("checksum"), best->checksum ? QJsonValue(*best->checksum) : QJsonValue());
    return answer;
}

std::optional<QJsonObject> FirmwareCatalogue::languagePack(const QString& productCode, const QString& fwVersion) const
{
    std::lock_guard lock(m_mutex);
    // Walking backwards makes the pack added last win, so a faulty pack added on top of a sound
    // one for the same version is the one offered.
    for (const LanguagePackInfo& pack : m_packs | std::views::reverse) {
        if (pack.product != productCode || !isSameFirmwareVersion(pack.fwVersion, fwVersion))
            continue;
        QJsonArray files;
        for (const LanguageFileInfo& f : pack.files) {
            files.append(
                QJsonObject { { QStringLiteral("id"), f.id }, { QStringLiteral("language_code"), f.languageCode },
                    { QStringLiteral("filename"), f.filename }, { QStringLiteral("checksum"), f.checksum } });
        }
        return QJsonObject { { QStringLiteral("id"), pack.id }, { QStringLiteral("product"), pack.product },
            { QStringLiteral("fw_version"), pack.fwVersion }, { QStringLiteral("files"), files } };
    }
    return std::nullopt;
}

std::optional<QJsonObject> FirmwareCatalogue::languagePackV2(const QString& productCode, const QString& fwVersion) const
{
    std::lock_guard lock(m_mutex);
    for (const PackV2& pack : m_packsV2 | std::views::reverse) {
        // The product must match exactly, but versions are compared as versions and not as text.
        if (pack.info.product != productCode || !isSameFirmwareVersion(pack.fwVersion, fwVersion))
            continue;
        return QJsonObject { { QStringLiteral("id"), pack.info.id }, { QStringLiteral("product"), pack.info.product },
            { QStringLiteral("pack_version"), pack.info.packVersion }, { QStringLiteral("size"), pack.info.size },
            { QStringLiteral("sha256"), pack.info.sha256 } };
    }
    return std::nullopt;
}

std::optional<QJsonObject> FirmwareCatalogue::latestMetadata() const
{
    std::lock_guard lock(m_mutex);
    // The newest version; of equal versions the one added last, so that recovery data added on top
    // of the demonstration's (--recovery-layout) is the one offered.
    const Metadata* best = nullptr;
    for (const Metadata& m : m_metadata) {
        // Asking whether the best so far is newer, and negating that, lets an equal version
        // replace it; swapping the arguments and dropping the negation would keep the first.
        if (!best || !isFirmwareVersionNewer(best->version, m.version))
            best = &m;
    }
    if (!best)
        return std::nullopt;
    return QJsonObject { { QStringLiteral("id"), best->id },
        { QStringLiteral("device_type"), QString::fromLatin1(product) }, { QStringLiteral("version"), best->version },
        { QStringLiteral("description"), best->description }, { QStringLiteral("filename"), best->filename },
        { QStringLiteral("created_at"), best->createdAt } };
}

std::optional<CatalogueFile> FirmwareCatalogue::file(const std::string& downloadPath) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_files.find(downloadPath);
    if (it == m_files.end())
        return std::nullopt;
    // The copy shares ownership of the bytes, so a download can go on reading them without the
    // lock, even if touch or corruptFirmwareFiles replaces the entry meanwhile.
    return it->second;
}

void FirmwareCatalogue::touch(const std::string& downloadPath)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_files.find(downloadPath);
    if (it == m_files.end())
        return;
    // Must come before addFile, which builds the validators from the revision. The content stays
    // equal, so the digest part of the ETag does too and only the revision tells the two apart.
    ++m_revision;
    QByteArray bytes = *it->second.bytes;
    addFile(downloadPath, std::move(bytes));
}

std::shared_ptr<FirmwareCatalogue> FirmwareCatalogue::demo()
{
    // On a fresh catalogue the ids follow the order of the calls: firmware 1 and 2, version 1
    // packs 3 and 4, version 2 packs 5 and 6, recovery data 7. Reordering the calls changes the
    // download paths.
    auto catalogue = std::make_shared<FirmwareCatalogue>();
    catalogue->addFirmware(QStringLiteral("3.1.0"), 2 * 1024 * 1024, true,
        QStringLiteral("Smoother clock faces and a faster photo album."));
    catalogue->addFirmware(QStringLiteral("1.5"), 1024 * 1024, true, QStringLiteral("Fixes for older devices."));
    const QList<std::pair<QString, QByteArray>> languages {
        { QStringLiteral("en"), QByteArray(4096, 'e') },
        { QStringLiteral("de"), QByteArray(4096, 'd') },
        { QStringLiteral("ja"), QByteArray(8192, 'j') },
    };
    const QList<fixtures::PackFile> tree { { QStringLiteral("fonts/latin.fnt"), QByteArray(16384, 'f') },
        { QStringLiteral("strings/en.json"), QByteArray(R"({"hello":"Hello"})") },
        { QStringLiteral("strings/de.json"), QByteArray(R"({"hello":"Hallo"})") } };
    // The packs of the versions on offer and of the ones the simulated device runs (a recovery
    // installs the pack of the device's own version).
    for (const char* version : { "1.4", "1.5" })
        catalogue->addLanguagePack(QString::fromLatin1(version), languages);
    // The 3.x versions get packs of the second format only and the 1.x versions of the first only,
    // so asking for the other format finds nothing.
    for (const char* version : { "3.0.0", "3.1.0" })
        catalogue->addLanguagePackV2(QString::fromLatin1(version), QStringLiteral("2.4"), tree);
    catalogue->addRecoveryData(RecoveryLayout::wrapper);
    return catalogue;
}

} // namespace korvel::maker
