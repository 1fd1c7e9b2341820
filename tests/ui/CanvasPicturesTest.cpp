#include "support/QMLLoad.h"
#include "support/QuickHarness.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

using namespace korvel::test;

namespace {

// Every address the engine's network access is asked for, from whichever thread asks (pictures
// load on a thread of their own).
class RecordedRequests : public QQmlNetworkAccessManagerFactory {
public:
    class Manager : public QNetworkAccessManager {
    public:
        Manager(RecordedRequests& record, QObject* parent)
            : QNetworkAccessManager(parent)
            , m_record(record)
        {
        }

    protected:
        QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
        {
            m_record.add(request.url());
            return QNetworkAccessManager::createRequest(op, request, data);
        }

    private:
        RecordedRequests& m_record;
    };

    QNetworkAccessManager* create(QObject* parent) override { return new Manager(*this, parent); }
    void add(const QUrl& url)
    {
        const std::lock_guard lock(m_mutex);
        m_urls.append(url.toString());
    }
    QStringList urls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_urls;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_urls;
};

} // namespace

// The canvas pictures take a source relative to the document that names them and read it from
// there: no picture goes out as a network request for its bare name (which started the network's
// TLS set-up on the picture thread), and each is drawn.
TEST(CanvasPictures, ARelativeSourceIsReadBesideItsDocumentWithoutANetworkRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile svg(dir.filePath(QStringLiteral("symbol.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20"/></svg>)");
    svg.close();

    for (const char* type : { "TemplateIcon", "RoundedImage" }) {
        SCOPED_TRACE(type);
        RecordedRequests requests;
        QuickHarness h;
        h.qml.engine.setNetworkAccessManagerFactory(&requests);
        QQmlComponent component(&h.qml.engine);
        component.setData(QByteArray("import QtQuick\nimport Korvel.Ui\nItem { ") + type
                + " { objectName: \"picture\"; width: 20; height: 20; source: \"symbol.svg\" } }",
            QUrl::fromLocalFile(dir.filePath(QStringLiteral("Document.qml"))));
        ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
        h.root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(h.root);
        h.root->setParentItem(h.window.contentItem());
        h.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
        QQuickItem* picture = findItem(h.root.get(), QStringLiteral("picture"));
        ASSERT_TRUE(picture);
        const QUrl resolved = QUrl::fromLocalFile(svg.fileName());
        const auto loaded = [&] {
            bool is = false;
            QMetaObject::invokeMethod(picture, "isImageLoaded", Q_RETURN_ARG(bool, is), Q_ARG(QUrl, resolved));
            return is;
        };
        EXPECT_TRUE(QTest::qWaitFor(loaded, 10000));
        EXPECT_TRUE(requests.urls().isEmpty()) << requests.urls().join(u' ').toStdString();
        EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
        h.root.reset();
        h.qml.engine.setNetworkAccessManagerFactory(nullptr);
    }
}
