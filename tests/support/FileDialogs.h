#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace korvel::test {

// Qt's widget file dialog, which the pages' pickers open where the desktop offers none of its own
// (as offscreen), if one shows.
inline QFileDialog* shownFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Types the files into the dialog's name field as a person may: one path as it is, several each in
// double quotes. The dialog then selects them; its own accept (Open) takes the selection.
inline void typeFileNames(QFileDialog& dialog, const QStringList& paths)
{
    QString text;
    if (paths.size() == 1) {
        text = paths.first();
    } else {
        QStringList quoted;
        for (const QString& path : paths)
            quoted << u'"' + path + u'"';
        text = quoted.join(u' ');
    }
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(text);
}

// Whether the dialog has taken exactly these files as its choice.
inline bool choiceIs(const QFileDialog& dialog, const QStringList& paths)
{
    const QStringList chosen = dialog.selectedFiles();
    return QSet<QString>(chosen.begin(), chosen.end()) == QSet<QString>(paths.begin(), paths.end());
}

// Clicks the dialog's Open button, which accepts the choice as the dialog itself judges it; false
// when the button is missing or disabled.
inline bool pressOpen(QFileDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (!open || !open->isEnabled())
        return false;
    QTest::mouseClick(open, Qt::LeftButton);
    return true;
}

// A Pictures folder of the test's own, named as the desktop names it (the XDG user-dirs file of
// XDG_CONFIG_HOME), while this exists.
class UserPicturesFolder {
public:
    UserPicturesFolder()
        : m_savedConfigHome(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir(m_home.path()).mkpath(QStringLiteral("config"));
        QDir(m_home.path()).mkpath(QStringLiteral("Pictures"));
        QFile dirs(m_home.filePath(QStringLiteral("config/user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(path()) + "\"\n");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    }
    ~UserPicturesFolder()
    {
        m_savedConfigHome.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    }
    UserPicturesFolder(const UserPicturesFolder&) = delete;
    UserPicturesFolder& operator=(const UserPicturesFolder&) = delete;

    QString path() const { return m_home.filePath(QStringLiteral("Pictures")); }

private:
    QTemporaryDir m_home;
    QByteArray m_savedConfigHome;
};

} // namespace korvel::test
