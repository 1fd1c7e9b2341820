/*
 * Turns starting at login on and off by writing, editing and deleting one small text file, and
 * reads that file back to tell the current state. Nothing is remembered between calls except the
 * executable and folder given at construction. Registering writes a whole new text, while
 * following a moved program first asks for the state and then edits only an entry that counts as
 * enabled. Both build the command through the same quoting, so their results can be compared byte
 * for byte.
 */
#include "platform/linux/XDGAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace korvel {

XDGAutostartLoginItem::XDGAutostartLoginItem(QString executable, QString autostartFolder)
    : m_executable(std::move(executable))
    , m_folder(std::move(autostartFolder))
{
}

QString XDGAutostartLoginItem::entryPath() const
{
    QString folder = m_folder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    return folder + u'/' + QLatin1StringView(entryName);
}

// For /opt/a$b/100% the loop gives /opt/a\$b/100%, the second pass /opt/a\\$b/100% and the third
// /opt/a\\$b/100%%.
QString XDGAutostartLoginItem::execValue(const QString& executable)
{
    // Inside a quoted argument the format reserves ", `, $ and \ (escaped with a backslash); the
    // value as a whole then escapes every backslash once more. A % starts a field code and is
    // written %%.
    QString quoted;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // This has to follow the loop, since it also doubles the backslashes added there: one
    // backslash in the path ends up as four.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + QStringLiteral("\" ") + QLatin1StringView(loginArgument);
}

QString XDGAutostartLoginItem::entryText(const QString& executable)
{
    // A line break in the path would end the value early and start a line of its own.
    if (executable.isEmpty() || executable.contains(u'\n') || executable.contains(u'\r'))
        return {};
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Korvel\n"
                          "Exec=%1\n"
                          "Icon=korvel\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execValue(executable));
}

std::expected<void, LoginItemError> XDGAutostartLoginItem::registerApp()
{
    if (m_executable.isEmpty() || !QFileInfo(m_executable).isAbsolute())
        return std::unexpected(LoginItemError::executableUnknown());
    const QString text = entryText(m_executable);
    if (text.isEmpty())
        return std::unexpected(LoginItemError::executableUnknown());
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return std::unexpected(LoginItemError::writeFailed());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves the
    // earlier entry intact. A failed write also makes commit fail, which is why write is not
    // checked by itself.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(LoginItemError::writeFailed());
    file.write(text.toUtf8());
    if (!file.commit())
        return std::unexpected(LoginItemError::writeFailed());
    return {};
}

std::expected<void, LoginItemError> XDGAutostartLoginItem::unregisterApp()
{
    const QString path = entryPath();
    // exists() follows links and is false for a dangling one, so the link test is needed for such
    // an entry to be removed too. No entry at all counts as success.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    if (!QFile::remove(path))
        return std::unexpected(LoginItemError::removeFailed());
    return {};
}

std::expected<void, LoginItemError> XDGAutostartLoginItem::followRunningProgram()
{
    if (status() != LoginItemStatus::enabled)
        return {};
    // A program that is no longer on disk (its folder was deleted while it ran) cannot be
    // started at the next login either; the entry is left for the next copy that can.
    if (!QFileInfo(m_executable).isFile() || entryText(m_executable).isEmpty())
        return std::unexpected(LoginItemError::executableUnknown());

    const QString path = entryPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(LoginItemError::writeFailed());
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();

    const QByteArray exec = "Exec=" + execValue(m_executable).toUtf8();
    bool inMainGroup = false;
    qsizetype execLine = -1;
    qsizetype groupLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            if (inMainGroup && groupLine < 0)
                groupLine = i;
            continue;
        }
        // Accepts "Exec=" and "Exec =", but not a longer key such as "ExecFoo=", where the text
        // after the first four letters does not begin with an equals sign.
        if (inMainGroup && line.startsWith("Exec") && line.mid(4).trimmed().startsWith('=')) {
            execLine = i;
            break;
        }
    }
    if (execLine >= 0 && lines[execLine].trimmed() == exec)
        return {};
    // Without an Exec line one is inserted right below the group header, so it belongs to the main
    // group. Without that header there is nothing to attach it to, and the entry is written anew.
    if (execLine >= 0)
        lines[execLine] = exec;
    else if (groupLine >= 0)
        lines.insert(groupLine + 1, exec);
    else
        return registerApp();

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return std::unexpected(LoginItemError::writeFailed());
    // Splitting "a\nb\n" gives "a", "b" and an empty last item, so joining restores the final line
    // break.
    out.write(lines.join('\n'));
    if (!out.commit())
        return std::unexpected(LoginItemError::writeFailed());
    return {};
}

LoginItemStatus XDGAutostartLoginItem::status() const
{
    if (m_executable.isEmpty())
        return LoginItemStatus::notFound;
    QFile file(entryPath());
    // An entry that cannot be opened is treated like a missing one.
    if (!file.open(QIODevice::ReadOnly))
        return LoginItemStatus::notRegistered;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if ((key == u"Hidden" && value == u"true") || (key == u"X-GNOME-Autostart-enabled" && value == u"false"))
            return LoginItemStatus::notRegistered;
    }
    // Only an explicit off key switches an entry off; an empty file counts as enabled.
    return LoginItemStatus::enabled;
}

} // namespace korvel
