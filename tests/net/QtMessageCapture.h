#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>

namespace korvel::test {

// Records the messages Qt writes (warnings of the network layer among them) while it exists, from
// any thread, and passes them on. One at a time.
class QtMessageCapture {
public:
    QtMessageCapture()
    {
        {
            QMutexLocker lock(&s_mutex);
            s_sink = &m_messages;
        }
        s_previous = qInstallMessageHandler(&QtMessageCapture::handle);
    }
    ~QtMessageCapture()
    {
        qInstallMessageHandler(s_previous);
        QMutexLocker lock(&s_mutex);
        s_sink = nullptr;
    }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    QStringList messages() const
    {
        QMutexLocker lock(&s_mutex);
        return m_messages;
    }
    // The messages that contain `part`.
    QStringList containing(const QString& part) const { return messages().filter(part); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            QMutexLocker lock(&s_mutex);
            if (s_sink)
                s_sink->append(text);
        }
        if (const QtMessageHandler previous = s_previous)
            previous(type, context, text);
    }

    static inline QMutex s_mutex;
    static inline QStringList* s_sink = nullptr;
    static inline std::atomic<QtMessageHandler> s_previous { nullptr };
    QStringList m_messages;
};

} // namespace korvel::test
