#pragma once

#include <QObject>

namespace korvel {

// Tells when the desktop has a tray that can show Korvel's icon. A session may start Korvel
// before its panel, so the answer can change from no to yes while Korvel runs.
class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Looks now and keeps looking; hostAppeared() follows once a tray is there, at most once,
    // and possibly before start() returns.
    virtual void start() = 0;

Q_SIGNALS:
    void hostAppeared();
};

} // namespace korvel
