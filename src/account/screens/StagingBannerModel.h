#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The state of one staging banner: whether the staging server is in use, read when the banner is
// created and again on every change of the server environment.
class StagingBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isStaging READ isStaging NOTIFY isStagingChanged)

public:
    explicit StagingBannerModel(QObject* parent = nullptr);

    bool isStaging() const { return m_isStaging; }

Q_SIGNALS:
    void isStagingChanged();

private:
    void reread();

    bool m_isStaging;
};

} // namespace korvel
