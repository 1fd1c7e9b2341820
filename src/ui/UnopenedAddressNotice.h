#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// An address that the desktop would not open (no web browser, no file manager), shown in the main
// window with the address itself, so that the user can copy it and open it by hand. Whatever asked
// for the address goes on as it would have: a sign-in in the browser keeps waiting for its answer.
// It holds one address: a newer one replaces the one shown. Something the desktop would not open
// that has no address (a settings panel) is shown the same way, as the caller words it, with
// nothing to copy.
class UnopenedAddressNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use the shared notice handed in by the window.")
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString informativeText READ informativeText NOTIFY changed)
    // What the user copies: a web address in full, a folder as its path.
    Q_PROPERTY(QString address READ address NOTIFY changed)

public:
    explicit UnopenedAddressNotice(QObject* parent = nullptr);

    // The process-wide instance, created on first use and kept until the process ends.
    static UnopenedAddressNotice& shared();

    bool isShown() const { return !m_url.isEmpty() || !m_message.isEmpty(); }
    QUrl url() const { return m_url; }
    QString message() const;
    QString informativeText() const;
    QString address() const;

    void show(const QUrl& url);
    // What was not opened, and where the user finds it by hand.
    void showUnopened(const QString& message, const QString& informativeText);
    Q_INVOKABLE void close();
    // Puts the address on the clipboard.
    Q_INVOKABLE void copyAddress() const;

Q_SIGNALS:
    void changed();

private:
    QUrl m_url;
    QString m_message;
    QString m_informativeText;
};

} // namespace korvel
