#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace korvel {

// Reports the changes made in a folder and in every folder below it, those made later included.
// GUI thread.
class FolderTreeWatch : public QObject {
    Q_OBJECT
public:
    struct Change {
        QString path; // relative to the watched folder
        QString event; // "create", "modify", "write", "delete", "move", "attrib"
    };

    using QObject::QObject;

    // False when the folder cannot be watched.
    virtual bool isWatching() const = 0;
    // The changes that have happened since the last call, oldest first.
    virtual QList<Change> takeChanges() = 0;

Q_SIGNALS:
    // Changes are waiting for takeChanges().
    void changesPending();
};

} // namespace korvel
