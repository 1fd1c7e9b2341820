/*
 * Finds the orientation in an EXIF payload by walking its TIFF structure: byte order mark, magic
 * number, directory offset, then the entries in turn. TiffReader hides the byte order and supplies
 * the bounds check, which has to precede its unchecked reads. Absent data gives upright, while a
 * malformed structure gives an error.
 */
#include "media/image/EXIFOrientationReader.h"

#include <algorithm>
#include <cstring>

namespace korvel {

namespace {

constexpr std::uint8_t exifHeader[6] = { 'E', 'x', 'i', 'f', 0, 0 };
constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t typeShort = 3;
constexpr std::uint16_t typeLong = 4;
constexpr std::size_t entrySize = 12;

class TiffReader {
public:
    TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian)
        : m_tiff(tiff)
        , m_bigEndian(bigEndian)
    {
    }
    bool has(std::size_t offset, std::size_t size) const
    {
        // Written as a subtraction because offset + size could wrap around; the first test keeps
        // the subtraction from going below zero.
        return offset <= m_tiff.size() && size <= m_tiff.size() - offset;
    }
    // Callers check has() first.
    std::uint16_t u16(std::size_t at) const
    {
        const std::uint8_t a = m_tiff[at], b = m_tiff[at + 1];
        return m_bigEndian ? std::uint16_t(a << 8 | b) : std::uint16_t(b << 8 | a);
    }
    std::uint32_t u32(std::size_t at) const
    {
        // `hi` is simply the pair that comes first. For little-endian 08 00 00 00 it is 8 and `lo`
        // is 0, giving 8.
        const std::uint32_t hi = u16(at), lo = u16(at + 2);
        return m_bigEndian ? (hi << 16 | lo) : (lo << 16 | hi);
    }

private:
    std::span<const std::uint8_t> m_tiff;
    bool m_bigEndian;
};

} // namespace

std::expected<PictureOrientation, PictureDecodeError> orientationFromExifPayload(std::span<const std::uint8_t> payload)
{
    if (payload.size() < sizeof exifHeader || std::memcmp(payload.data(), exifHeader, sizeof exifHeader) != 0)
        return PictureOrientation::up;
    // Offsets inside the block count from the byte order mark, so the six header bytes are cut off
    // first.
    const auto tiff = payload.subspan(sizeof exifHeader);
    const auto broken = std::unexpected(PictureDecodeError::brokenMetadata());
    if (tiff.size() < 8)
        return broken;
    bool bigEndian;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else
        return broken;
    const TiffReader r(tiff, bigEndian);
    if (r.u16(2) != 42)
        return broken;
    const std::uint32_t ifd = r.u32(4);
    // An offset below 8 would place the directory inside the TIFF header.
    if (ifd < 8 || !r.has(ifd, 2))
        return broken;
    const std::size_t count = r.u16(ifd);
    // Covers the whole entry table at once, so the reads in the loop need no checks of their own.
    if (!r.has(ifd + 2, count * entrySize))
        return broken;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * entrySize;
        if (r.u16(entry) != orientationTag)
            continue;
        const std::uint16_t type = r.u16(entry + 2);
        // The value sits in the entry itself, left-aligned in its four bytes.
        if (type == typeShort)
            return orientationFromExif(r.u16(entry + 8));
        // Capped at 9, already outside 1…8, so a huge value cannot turn negative as an int.
        if (type == typeLong)
            return orientationFromExif(int(std::min<std::uint32_t>(r.u32(entry + 8), 9)));
        return PictureOrientation::up;
    }
    return PictureOrientation::up;
}

} // namespace korvel
