#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvel::log {

// Writes one diagnostic line to standard output, unbuffered, so that it shows at once in a pipe
// or the journal and is not lost when the process is stopped. Thread-safe.
void line(const QString& text);

// "[<tag>] <text>", for example tagged("HID", "onDisconnect") gives "[HID] onDisconnect".
inline void tagged(const char* tag, const QString& text)
{
    line(QStringLiteral("[%1] %2").arg(QLatin1StringView(tag), text));
}

// A flag as the log lines write it: "true" or "false".
inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// How much of one outside value a log line carries, and how long a line may be at all: a value
// without a bound of its own (a server's body, a file's text) is logged by its beginning, followed
// by how much was left out.
inline constexpr qsizetype outsideTextLimit = 2000;
inline constexpr qsizetype lineLimit = 8000;

// Marks a value that comes from outside Korvel (USB product and serial strings, volume paths, file
// names, texts of other programs) for a log line: control characters are written as escapes
// ("\n", "\x1B", "\u2028"), so that no value can end the line early or forge a line of its own.
// A value past outsideTextLimit characters is cut there (see cut()).
QString outside(QStringView text);

// A body received from a server, for a log line: its text when it is UTF-8, else notUTF8; a body
// past outsideTextLimit characters is cut there (see cut()).
QString bodyText(const QByteArray& body, const QString& notUTF8);

// The text itself when it has at most limit characters; otherwise its first characters followed
// by " … (N more characters)".
QString cut(QStringView text, qsizetype limit);

// Records every line written while it exists (tests). Captures nest; each sees every line.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    QStringList lines() const;
    bool contains(const QString& exactLine) const;
    bool containsPart(const QString& fragment) const;
    int count(const QString& exactLine) const;
    void clear();

private:
    friend void line(const QString&);
    void append(const QString& l);
    QStringList m_lines;
};

// Keeps lines off standard output while it exists (noisy tests); captures still see them.
class Silence {
public:
    Silence();
    ~Silence();
};

} // namespace korvel::log
