/*
 * Tests the checks a firmware or language file must pass: its length, the decryption of its
 * 64-byte header, the version text inside that header and the byte-sum checksum. firmwareFile
 * builds an encrypted file from a layout; a test spoils one part of it and the error code tells
 * which check refused it. The checks run in the order just given, so a case aimed at a later one
 * keeps everything before it valid. A language file goes through the same checks except that its
 * version text is not compared.
 */
#include "firmware/FirmwareValidation.h"
#include "firmware/testing/FirmwareFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include "device/storage/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::fixtures;

namespace {

using Code = FirmwareValidationError::Code;

// Turns a result into a value that tables can hold: no code means the file passed.
std::optional<Code> codeOf(const std::expected<void, FirmwareValidationError>& result)
{
    // Wrapping the code in an optional gives both branches of the conditional a common type.
    return result ? std::nullopt : std::optional(result.error().code);
}

// Builds the file with the default key of firmwareFile, the one testHeaderKey opens. An empty pair
// of braces as the argument gives the valid default layout.
QByteArray fileWith(FirmwareFileLayout layout)
{
    return firmwareFile(layout);
}

TEST(FirmwareValidationTest, HeaderDecryptionMatchesTheAesCbcReferenceVector)
{
    // AES-128 in CBC mode, decryption example F.2.2 of NIST SP 800-38A: four blocks, as a header.
    const FirmwareHeaderKey key { Secret(QStringLiteral("2b3f4c92420bce57e3989dce43c2c7c5")),
        Secret(QStringLiteral("009e604a6e419cd6a010ed980eea3d8a")) };
    const QByteArray cipher = QByteArray::fromHex("7649abac8119b246cee98e9b12e9197d"
                                                  "5086cb9b507219ee95db113a917678b2"
                                                  "73bed6b8e3c1743b7116e69e22229516"
                                                  "3ff1caa1681fac09120eca307586e1a7");
    const QByteArray plain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a"
                                                 "ae2d8a571e03ac9c9eb76fac45af8e51"
                                                 "30c81c46a35ce411e5fbc1191a0a52ef"
                                                 "f69f2445df4f9b17ad2b417be66c3710");
    // The plain text ends in 0x10 without being valid padding for that value, so a decryption that
    // checked or stripped padding would fail here. All 64 bytes, four blocks of 16, have to come
    // back as they are.
    const auto header = decryptFirmwareHeader(cipher, key);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(header->data()), 64), plain);
    // Only the first 64 bytes are the header.
    EXPECT_EQ(decryptFirmwareHeader(cipher + QByteArray(100, 'x'), key), header);
}

TEST(FirmwareValidationTest, KeysThatCannotDecryptFailAsDecryption)
{
    const QByteArray file = fileWith({});
    const FirmwareHeaderKey good = testHeaderKey();
    struct Case {
        const char* name;
        FirmwareHeaderKey key;
    };
    // Each key differs from the good one in one respect. The g and the plus sign replace the first
    // digit, so the length stays right and a length check alone would let them pass. The doubled
    // key is well-formed hexadecimal but twice as long as AES-128 takes.
    const std::vector<Case> cases {
        { "no key configured", {} },
        { "key one digit short", { Secret(good.key.reveal().chopped(1)), good.iv } },
        { "key not hexadecimal", { Secret(QString(good.key.reveal()).replace(0, 1, QLatin1Char('g'))), good.iv } },
        { "IV missing", { good.key, {} } },
        { "key with a sign", { Secret(QLatin1Char('+') + good.key.reveal().mid(1)), good.iv } },
        { "a 256-bit key", { Secret(good.key.reveal() + good.key.reveal()), good.iv } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            codeOf(validateFirmwareFile(file, QStringLiteral("1.0.0"), std::nullopt, c.key)), Code::decryptionFailed);
    }
    // The same file passes with the good key, so the failures above come from the keys alone.
    EXPECT_TRUE(validateFirmwareFile(file, QStringLiteral("1.0.0"), std::nullopt, good).has_value());
    // A header shorter than a block cannot be decrypted at all.
    EXPECT_EQ(decryptFirmwareHeader(file.left(63), good),
        std::unexpected(FirmwareValidationError::of(Code::decryptionFailed)));
}

TEST(FirmwareValidationTest, TheKeyComesFromTheConfigurationFile)
{
    QTemporaryDir dir;
    const QString withKey = dir.filePath(QStringLiteral("with.conf"));
    const QString without = dir.filePath(QStringLiteral("without.conf"));
    QFile file(withKey);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[firmware]\nheaderKey=" + testHeaderKey().key.reveal().toLatin1()
        + "\nheaderIv=" + testHeaderKey().iv.reveal().toLatin1() + "\n");
    // Closed before AppConfig loads it, so that the buffered text is on disk.
    file.close();
    QFile empty(without);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // This file has settings but no firmware section, so the key read from it is one that decrypts
    // nothing.
    empty.write("[server]\nproduction=http://127.0.0.1:1\n");
    empty.close();

    const QByteArray firmware = firmwareFile({});
    EXPECT_TRUE(validateFirmwareFile(
        firmware, QStringLiteral("1.0.0"), std::nullopt, FirmwareHeaderKey::fromConfig(AppConfig::load(withKey)))
                    .has_value());
    // No key configured (the production default): every header fails to decrypt.
    EXPECT_EQ(codeOf(validateFirmwareFile(firmware, QStringLiteral("1.0.0"), std::nullopt,
                  FirmwareHeaderKey::fromConfig(AppConfig::load(without)))),
        Code::decryptionFailed);
}

TEST(FirmwareValidationTest, ContainerChecks)
{
    // Takes the change as a generic lambda, so each case names just the field it spoils and the
    // rest of the layout stays valid.
    auto layout = [](auto change) {
        FirmwareFileLayout s;
        change(s);
        return s;
    };
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<Code> result;
    };
    // The padding is sixteen bytes of 0x10, and 48 + 16 fills the 64-byte header, so of the
    // lengths tried only 48 passes. The largest length, 0xFFFFFFFF, would wrap to 15 if 16 were
    // added in 32 bits, and must still be refused. The shortest valid file has 80 bytes, so taking
    // one away is reported as a length error, although its header is complete.
    const std::vector<Case> cases {
        { "80 bytes", fileWith(layout([](auto& s) { s.body.clear(); })), std::nullopt },
        { "79 bytes", fileWith(layout([](auto& s) { s.body.clear(); })).chopped(1), Code::fileTooShort },
        { "empty", {}, Code::fileTooShort },
        { "L = 48", fileWith({}), std::nullopt },
        { "L = 47", fileWith(layout([](auto& s) { s.lengthField = 47; })), Code::decryptionFailed },
        { "L = 49", fileWith(layout([](auto& s) { s.lengthField = 49; })), Code::decryptionFailed },
        { "L = 64", fileWith(layout([](auto& s) { s.lengthField = 64; })), Code::decryptionFailed },
        { "L = 65", fileWith(layout([](auto& s) { s.lengthField = 65; })), Code::decryptionFailed },
        { "L = 0xFFFFFFFF", fileWith(layout([](auto& s) { s.lengthField = 0xFFFFFFFF; })), Code::decryptionFailed },
        { "last padding byte 0x11", fileWith(layout([](auto& s) { s.padding = QByteArray(15, '\x10') + '\x11'; })),
            Code::decryptionFailed },
        { "padding of zeros", fileWith(layout([](auto& s) { s.padding = QByteArray(16, '\0'); })),
            Code::decryptionFailed },
        { "encrypted with another key",
            firmwareFile({}, { Secret(QString(32, QLatin1Char('0'))), Secret(QString(32, QLatin1Char('0'))) }),
            Code::decryptionFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checksum is computed from the spoiled file itself, so it matches and cannot be the
        // reason for a refusal.
        const auto result
            = validateFirmwareFile(c.file, QStringLiteral("1.0.0"), checksumText(c.file), testHeaderKey());
        EXPECT_EQ(codeOf(result), c.result);
        // Language files share the container checks, so the same damage must give the same code.
        EXPECT_EQ(codeOf(validateLanguageFile(c.file, checksumText(c.file), testHeaderKey())), c.result);
    }
}

TEST(FirmwareValidationTest, EmbeddedVersionIsComparedAsExactText)
{
    struct Case {
        const char* name;
        QByteArray versionBytes; // header bytes 0..5
        QString expected;
        std::optional<QString> message; // none: passes
    };
    // The size 6 is given because the literals contain zero bytes, at which a conversion from a
    // plain character pointer would stop. Two literals are split so that the digit after the
    // escape is not read as part of it: the 3 after a zero byte and the 7 after 0x80.
    const std::vector<Case> cases {
        { "zero byte at the end", QByteArray("1.0.7\0", 6), QStringLiteral("1.0.7"), std::nullopt },
        { "zero bytes inside are left out",
            QByteArray("1.2\0"
                       "3\0",
                6),
            QStringLiteral("1.23"), std::nullopt },
        { "spaces trimmed", QByteArray(" 1.0 \0", 6), QStringLiteral("1.0"), std::nullopt },
        { "tab trimmed", QByteArray("\t2.1\t\0", 6), QStringLiteral("2.1"), std::nullopt },
        { "a line break is not trimmed", QByteArray("1.0\n\0\0", 6), QStringLiteral("1.0"),
            QStringLiteral("Version mismatch: file contains '1.0\n', expected '1.0'.") },
        { "texts, not numbers", QByteArray("1.0.7\0", 6), QStringLiteral("1.0.07"),
            QStringLiteral("Version mismatch: file contains '1.0.7', expected '1.0.07'.") },
        { "case matters", QByteArray("v1.0\0\0", 6), QStringLiteral("V1.0"),
            QStringLiteral("Version mismatch: file contains 'v1.0', expected 'V1.0'.") },
        { "a byte of 0x80 empties the version",
            QByteArray("1.0\x80"
                       "7\0",
                6),
            QStringLiteral("1.0.7"), QStringLiteral("Version mismatch: file contains '', expected '1.0.7'.") },
        { "placeholders in the texts stay", QByteArray("%2\0\0\0\0", 6), QStringLiteral("%1"),
            QStringLiteral("Version mismatch: file contains '%2', expected '%1'.") },
    };
    // Zero bytes are dropped wherever they stand, so 1.2, a zero byte and 3 read as 1.23. Trimming
    // takes spaces and tabs but not line breaks. In the third case a trim that stopped at the
    // final zero byte would leave the space before it and the texts would differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareFileLayout layout;
        layout.version = c.versionBytes;
        const QByteArray file = firmwareFile(layout);
        const auto result = validateFirmwareFile(file, c.expected, checksumText(file), testHeaderKey());
        if (!c.message) {
            EXPECT_TRUE(result.has_value()) << result.error().description().toStdString();
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().code, Code::versionMismatch);
            // Both texts appear in the message exactly as they are. Filling them in by successive
            // calls of QString::arg could replace a placeholder within a text already inserted,
            // which the case with %2 and %1 would show.
            EXPECT_EQ(result.error().description(), *c.message);
        }
        // A language file carries any version text.
        EXPECT_TRUE(validateLanguageFile(file, checksumText(file), testHeaderKey()).has_value());
    }
}

TEST(FirmwareValidationTest, ByteSumChecksumTexts)
{
    // 1024 bytes summing to 6699 = 0x1A2B.
    QByteArray file(1024, '\0');
    for (int i = 0; i < 26; ++i)
        file[i] = '\xFF';
    // 26 bytes of 255 make 6630, and this byte adds the missing 69. The value 255 matters: read as
    // signed characters, those bytes would count as -1 each.
    file[26] = static_cast<char>(6699 - 26 * 255);
    ASSERT_EQ(byteSum(file), 6699u);

    struct Case {
        QString expected;
        bool passes;
    };
    // The text is hexadecimal with or without one prefix, in either case, with leading zeros or a
    // plus sign allowed. A second prefix, a leading space or a text without digits fails. The last
    // case is 2 to the power of 64 plus 0x1A2B: cut to 64 bits it would equal the right sum, so
    // the overflow has to be noticed.
    const std::vector<Case> cases {
        { QStringLiteral("0x1A2B"), true }, { QStringLiteral("0X1a2b"), true }, { QStringLiteral("1a2b"), true },
        { QStringLiteral("001A2B"), true }, { QStringLiteral("+1a2b"), true }, { QStringLiteral("0x0x1A2B"), false },
        { QStringLiteral("1A2C"), false }, { QStringLiteral("zz"), false }, { QString(), false },
        { QStringLiteral("0x"), false }, { QStringLiteral("+"), false }, { QStringLiteral(" 1A2B"), false },
        { QStringLiteral("10000000000001A2B"), false }, // does not fit in 64 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const auto result = verifyByteSumChecksum(file, c.expected);
        if (c.passes) {
            EXPECT_TRUE(result.has_value());
        } else {
            // The error keeps the expected text as it was given, next to the computed sum in both
            // notations and the file's size. The description contains none of these.
            EXPECT_EQ(result,
                std::unexpected(FirmwareValidationError::checksumMismatch(
                    c.expected, QStringLiteral("0x1A2B (6699, 1024 bytes)"))));
            EXPECT_EQ(result.error().description(), QStringLiteral("Checksum mismatch: the file may be corrupted."));
        }
    }
}

TEST(FirmwareValidationTest, ChecksumIsTheLastCheckAndOptional)
{
    const QByteArray file = fileWith({});
    const QString right = checksumText(file);
    // One more than the real sum, written as hexadecimal without a prefix: a well-formed text, so
    // it fails on comparison and not on reading.
    const QString wrong = QString::number(fixtures::byteSum(file) + 1, 16);
    EXPECT_TRUE(validateFirmwareFile(file, QStringLiteral("1.0.0"), right, testHeaderKey()).has_value());
    EXPECT_EQ(
        codeOf(validateFirmwareFile(file, QStringLiteral("1.0.0"), wrong, testHeaderKey())), Code::checksumMismatch);
    // Without a checksum every other check still runs.
    EXPECT_TRUE(validateFirmwareFile(file, QStringLiteral("1.0.0"), std::nullopt, testHeaderKey()).has_value());
    EXPECT_EQ(codeOf(validateFirmwareFile(file, QStringLiteral("1.0.1"), std::nullopt, testHeaderKey())),
        Code::versionMismatch);
    // 79 bytes is one below the shortest valid file, and leaving out the checksum does not switch
    // the length check off.
    EXPECT_EQ(codeOf(validateFirmwareFile(file.left(79), QStringLiteral("1.0.0"), std::nullopt, testHeaderKey())),
        Code::fileTooShort);
    // A wrong version is reported before a wrong checksum.
    EXPECT_EQ(
        codeOf(validateFirmwareFile(file, QStringLiteral("1.0.1"), wrong, testHeaderKey())), Code::versionMismatch);
    // The messages are compared word for word, so a change of wording has to be made here too.
    EXPECT_EQ(FirmwareValidationError::of(Code::decryptionFailed).description(),
        QStringLiteral("Invalid file: header decryption failed \u2014 not a valid QRT4410 file."));
    EXPECT_EQ(FirmwareValidationError::of(Code::fileTooShort).description(),
        QStringLiteral("Invalid file: too short to be a valid firmware."));
}

} // namespace
