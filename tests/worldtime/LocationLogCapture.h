/*
 * Installs a Qt message handler for the lifetime of an object and keeps the lines of one log
 * category, passing the rest to the handler that was there before. Because the handler is a plain
 * function, it finds the object through a static pointer, so one capture may exist at a time.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>

namespace korvel::test {

// Records the lines written to the "com.ombrix.qrt4410.Location" log category while it exists.
class LocationLogCapture {
public:
    LocationLogCapture()
    {
        // Set before the handler is installed, so that the first message already finds its object.
        // The destructor undoes the two steps in reverse.
        current() = this;
        m_previous = qInstallMessageHandler(&LocationLogCapture::handle);
    }
    ~LocationLogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LocationLogCapture(const LocationLogCapture&) = delete;
    LocationLogCapture& operator=(const LocationLogCapture&) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    static LocationLogCapture*& current()
    {
        static LocationLogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        LocationLogCapture* capture = current();
        if (capture && context.category && std::strcmp(context.category, "com.ombrix.qrt4410.Location") == 0) {
            // Messages can come from other threads, hence the lock. A recorded line is not passed
            // on.
            QMutexLocker lock(&capture->m_mutex);
            capture->m_lines.append(message);
            return;
        }
        if (capture && capture->m_previous)
            capture->m_previous(type, context, message);
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace korvel::test
