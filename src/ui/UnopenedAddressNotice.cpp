/*
 * Holds the one thing the desktop could not open, either as a URL or as a ready-made message, and
 * derives the texts and the copyable address from it. show() and showUnopened() each clear what
 * the other set, so the two kinds never mix, and changed() tells readers to fetch everything
 * again.
 */
#include "ui/UnopenedAddressNotice.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace korvel {

UnopenedAddressNotice::UnopenedAddressNotice(QObject* parent)
    : QObject(parent)
{
}

UnopenedAddressNotice& UnopenedAddressNotice::shared()
{
    // Never destroyed: a page may still ask for an address while the application winds down.
    static auto* instance = new UnopenedAddressNotice;
    return *instance;
}

QString UnopenedAddressNotice::message() const
{
    // A caller's own wording comes first; the standard texts are for a URL.
    if (!m_message.isEmpty())
        return m_message;
    if (!isShown())
        return {};
    return m_url.isLocalFile() ? tr("Korvel could not open the folder.")
                               : tr("Korvel could not open your web browser.");
}

QString UnopenedAddressNotice::informativeText() const
{
    if (!m_message.isEmpty())
        return m_informativeText;
    if (!isShown())
        return {};
    return m_url.isLocalFile() ? tr("Open it in your file manager:") : tr("Copy this address into a web browser:");
}

QString UnopenedAddressNotice::address() const
{
    if (m_url.isEmpty())
        return {};
    // Fully encoded, a web address reaches a browser's address bar exactly as it was meant.
    return m_url.isLocalFile() ? m_url.toLocalFile() : m_url.toString(QUrl::FullyEncoded);
}

void UnopenedAddressNotice::show(const QUrl& url)
{
    // An empty URL does not close the notice, and repeating the one shown emits nothing.
    if (url.isEmpty() || (url == m_url && m_message.isEmpty()))
        return;
    m_url = url;
    m_message.clear();
    m_informativeText.clear();
    Q_EMIT changed();
}

void UnopenedAddressNotice::showUnopened(const QString& message, const QString& informativeText)
{
    if (message.isEmpty() || (message == m_message && informativeText == m_informativeText))
        return;
    m_url.clear();
    m_message = message;
    m_informativeText = informativeText;
    Q_EMIT changed();
}

void UnopenedAddressNotice::close()
{
    if (!isShown())
        return;
    // All three are cleared before the signal, so its receivers see the notice wholly closed.
    m_url.clear();
    m_message.clear();
    m_informativeText.clear();
    Q_EMIT changed();
}

void UnopenedAddressNotice::copyAddress() const
{
    // A notice without a URL leaves the clipboard as it was.
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !m_url.isEmpty())
        clipboard->setText(address());
}

} // namespace korvel
