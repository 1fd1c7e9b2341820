#pragma once

#include "core/FolderTreeWatch.h"

#include <map>

class QSocketNotifier;

namespace korvel {

// A FolderTreeWatch on inotify: one watch per folder, added for each folder made below the root.
class InotifyFolderTreeWatch final : public FolderTreeWatch {
    Q_OBJECT
public:
    explicit InotifyFolderTreeWatch(const QString& folder, QObject* parent = nullptr);
    ~InotifyFolderTreeWatch() override;

    bool isWatching() const override { return m_fd >= 0; }
    QList<Change> takeChanges() override;

private:
    void addWatches(const QString& path);

    QString m_root;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::map<int, QString> m_watches;
};

} // namespace korvel
