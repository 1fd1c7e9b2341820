/*
 * Sends log lines to standard output and to the captures that exist, and makes outside text fit
 * for such a line. line() shortens an overlong text, then under g_mutex hands it to each
 * registered Capture and, while no Silence exists, writes it out. cut(), bodyText() and outside()
 * touch no shared state and need no lock.
 */
#include "core/Log.h"

#include "core/Files.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <vector>

namespace korvel::log {

namespace {
QMutex g_mutex;
// Not owned: a Capture enters itself when made and leaves when destroyed, both under g_mutex.
std::vector<Capture*> g_captures;
// A count rather than a flag, so that Silences can overlap: with two alive, ending one leaves 1
// and output stays off.
std::atomic<int> g_silence { 0 };

void writeAll(const QByteArray& bytes)
{
    // A log line that cannot be written has nowhere else to go.
    files::writeAll(files::standardOutput, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString cut(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.toString();
    qsizetype end = limit;
    // A character outside the basic plane is not split in two.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    // With limit 5 and a high surrogate at index 4, end is 4 here, and the number left out
    // includes both halves of that character.
    return text.first(end).toString() + QStringLiteral(" … (%1 more characters)").arg(text.size() - end);
}

QString bodyText(const QByteArray& body, const QString& notUTF8)
{
    // Stateless makes a sequence broken off at the end an error instead of keeping it for a next
    // call. hasError() has its answer only after the conversion to QString below.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(body);
    return decoder.hasError() ? notUTF8 : cut(text, outsideTextLimit);
}

QString outside(QStringView whole)
{
    // Cutting comes before escaping, so the limit counts characters of the value itself and no
    // escape is split.
    const QString shortened = whole.size() > outsideTextLimit ? cut(whole, outsideTextLimit) : QString();
    const QStringView text = shortened.isNull() ? whole : QStringView(shortened);
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); }))
        return text.toString();
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (!isControl(c)) {
            out.append(qc);
        } else if (c == u'\n') {
            out.append(u"\\n");
        } else if (c == u'\r') {
            out.append(u"\\r");
        } else if (c == u'\t') {
            out.append(u"\\t");
        } else if (c <= 0xFF) {
            out.append(u"\\x");
            out.append(QChar(hex[c >> 4]));
            out.append(QChar(hex[c & 0xF]));
        } else {
            out.append(u"\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out.append(QChar(hex[(c >> shift) & 0xF]));
        }
    }
    return out;
}

void line(const QString& whole)
{
    // A line that took in an outside text unmarked still ends within the bound.
    const QString text = whole.size() > lineLimit ? cut(whole, lineLimit) : whole;
    // Held over captures and output, so that both get the lines of several threads in the same
    // order.
    QMutexLocker lock(&g_mutex);
    for (Capture* c : g_captures)
        c->append(text);
    if (g_silence.load() == 0) {
        QByteArray bytes = text.toUtf8();
        bytes.append('\n');
        writeAll(bytes);
    }
}

Capture::Capture()
{
    QMutexLocker lock(&g_mutex);
    g_captures.push_back(this);
}

Capture::~Capture()
{
    QMutexLocker lock(&g_mutex);
    std::erase(g_captures, this);
}

void Capture::append(const QString& l)
{
    // line() calls this with g_mutex held; locking it here again would deadlock.
    m_lines.append(l);
}

QStringList Capture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return m_lines;
}

bool Capture::contains(const QString& exactLine) const
{
    return lines().contains(exactLine);
}

bool Capture::containsPart(const QString& fragment) const
{
    const auto all = lines();
    return std::any_of(all.begin(), all.end(), [&](const QString& l) { return l.contains(fragment); });
}

int Capture::count(const QString& exactLine) const
{
    return static_cast<int>(lines().count(exactLine));
}

void Capture::clear()
{
    QMutexLocker lock(&g_mutex);
    m_lines.clear();
}

Silence::Silence()
{
    ++g_silence;
}
Silence::~Silence()
{
    --g_silence;
}

} // namespace korvel::log
