#pragma once

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace korvel::test {

// Runs the ffmpeg tool (never through a shell) to make small clips in a test's temporary folder.
inline bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList { "-v", "error", "-y" } + args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QString colorSource(const char* colour, int w, int h, double seconds, int rate = 10)
{
    return QStringLiteral("color=c=%1:s=%2x%3:d=%4:r=%5")
        .arg(QLatin1StringView(colour))
        .arg(w)
        .arg(h)
        .arg(seconds)
        .arg(rate);
}

// A clip stored as 2w × 2h whose quadrants are red, lime (top) and blue, yellow (bottom), shown
// turned `clockwiseTurn` degrees; 90 gives a phone's portrait display matrix (0, 1, -1, 0).
inline bool makeQuadrantClip(const QString& out, int w, int h, double seconds, int clockwiseTurn = 0)
{
    const QString plain = clockwiseTurn ? out + QStringLiteral(".plain.mp4") : out;
    QStringList args;
    for (const char* c : { "red", "lime", "blue", "yellow" })
        args << "-f"
             << "lavfi"
             << "-i" << colorSource(c, w, h, seconds);
    args << "-filter_complex"
         << "[0][1]hstack[t];[2][3]hstack[b];[t][b]vstack,format=yuv420p"
         << "-c:v"
         << "libx264"
         << "-g"
         << "5" << plain;
    if (!ffmpeg(args))
        return false;
    if (!clockwiseTurn)
        return true;
    // On remuxing, the mov muxer writes the "rotate" tag (counter-clockwise degrees) as the
    // track's display matrix.
    return ffmpeg({ "-i", plain, "-c", "copy", "-metadata:s:v:0",
        QStringLiteral("rotate=%1").arg((360 - clockwiseTurn) % 360), out });
}

// A clip that is red for its first second and blue for its second one.
inline bool makeRedThenBlueClip(const QString& out)
{
    return ffmpeg(
        { "-f", "lavfi", "-i", colorSource("red", 64, 48, 1), "-f", "lavfi", "-i", colorSource("blue", 64, 48, 1),
            "-filter_complex", "[0][1]concat=n=2:v=1,format=yuv420p", "-c:v", "libx264", "-g", "4", out });
}

// Whether a pixel is near a pure colour (codecs blur the values a little).
inline bool near(QRgb pixel, QColor want, int tolerance = 40)
{
    return std::abs(qRed(pixel) - want.red()) <= tolerance && std::abs(qGreen(pixel) - want.green()) <= tolerance
        && std::abs(qBlue(pixel) - want.blue()) <= tolerance;
}

} // namespace korvel::test
