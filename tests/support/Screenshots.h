#pragma once

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QString>

#include <gtest/gtest.h>

namespace korvel::test {

// Pictures of the views for a person to look at. scripts/screenshots (and screenshot-edit) run the
// suites under Xvfb with KORVEL_SCREENSHOT_DIR naming the folder to write them to; without it no
// picture is taken, and the suites made only of pictures skip.
class Screenshots {
public:
    // The pictures go to the folder part of KORVEL_SCREENSHOT_DIR (to that folder itself when part
    // is empty), made when it is missing.
    explicit Screenshots(const QString& part = {})
    {
        const QString root = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
        if (root.isEmpty())
            return;
        m_folder = part.isEmpty() ? root : QDir(root).filePath(part);
        QDir().mkpath(m_folder);
    }

    bool wanted() const { return !m_folder.isEmpty(); }
    QString folder() const { return m_folder; }

    // Saves what the window shows as <name>.png; a failure of the test when it cannot. Nothing
    // happens when no pictures are wanted.
    void save(QQuickWindow& window, const QString& name) const
    {
        if (!wanted())
            return;
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        const QImage image = window.grabWindow();
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

private:
    QString m_folder;
};

} // namespace korvel::test
