/*
 * Builds gettext catalogues in memory, in either byte order, for tests that read them whole or
 * damage them at known offsets.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <utility>

namespace korvel::test {

// A compiled catalogue: header, the two tables, then the strings, each followed by a NUL.
inline QByteArray makeMo(const QList<std::pair<QByteArray, QByteArray>>& entries, bool bigEndian = false)
{
    auto word = [bigEndian](quint32 v) {
        QByteArray b(4, '\0');
        if (bigEndian)
            qToBigEndian(v, b.data());
        else
            qToLittleEndian(v, b.data());
        return b;
    };
    const auto n = quint32(entries.size());
    // The header is seven words of four bytes. With two entries the tables start at 28 and 44 and
    // the strings at 60.
    const quint32 originals = 28;
    const quint32 translations = originals + 8 * n;
    quint32 offset = translations + 8 * n;
    QByteArray tables[2];
    QByteArray strings;
    for (int side = 0; side < 2; ++side) {
        for (const auto& entry : entries) {
            const QByteArray& s = side == 0 ? entry.first : entry.second;
            // The stored length leaves out the NUL but the offset counts it: "One" is stored as 3
            // and moves the offset by 4.
            tables[side] += word(quint32(s.size())) + word(offset);
            strings += s + '\0';
            offset += quint32(s.size()) + 1;
        }
    }
    return word(0x950412de) + word(0) + word(n) + word(originals) + word(translations) + word(0) + word(0) + tables[0]
        + tables[1] + strings;
}

} // namespace korvel::test
