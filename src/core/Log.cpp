#include "core/Log.h"

#include <QMutex>
#include <QMutexLocker>

#include <unistd.h>

#include <atomic>
#include <vector>

namespace korvel::log {

namespace {
QMutex g_mutex;
std::vector<Capture*> g_captures;
std::atomic<int> g_silence{0};

void writeAll(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += n;
        left -= n;
    }
}
} // namespace

void line(const QString& text)
{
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

void Capture::append(const QString& l) { m_lines.append(l); }

QStringList Capture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return m_lines;
}

bool Capture::contains(const QString& exactLine) const { return lines().contains(exactLine); }

bool Capture::containsPart(const QString& fragment) const
{
    const auto all = lines();
    return std::any_of(all.begin(), all.end(), [&](const QString& l) { return l.contains(fragment); });
}

int Capture::count(const QString& exactLine) const { return static_cast<int>(lines().count(exactLine)); }

void Capture::clear()
{
    QMutexLocker lock(&g_mutex);
    m_lines.clear();
}

Silence::Silence() { ++g_silence; }
Silence::~Silence() { --g_silence; }

} // namespace korvel::log
