#pragma once

#include "support/RawHTTP.h"

#include "maker-server/ServerHTML.h"
#include "net/URLOpener.h"

#include <QList>
#include <QMutex>
#include <QUrl>

#include <atomic>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace korvel::test {

// A browser for the sign-in tests. It records every address it is asked to open and, when told to,
// goes through the local stand-in pages as a person would: it follows the authorisation address,
// submits the page's form with Continue (and an e-mail address) or Cancel, posts any form that a
// page submits by itself, and follows redirects, up to the application's loopback listener. It does
// so on a thread of its own, since the listener answers on the test's GUI thread.
class FakeBrowser : public URLOpener {
public:
    enum class Choice { none, continueAs, cancel };

    // What the browser saw last on its way.
    struct Visit {
        std::string address;
        int status = 0; // 0: no answer
        std::string body;
    };

    FakeBrowser() = default;
    FakeBrowser(Choice choice, std::string email = "ann@example.com")
        : m_choice(choice)
        , m_email(std::move(email))
    {
    }
    ~FakeBrowser() override
    {
        for (auto& thread : m_threads)
            thread.join();
    }

    void open(const QUrl& url) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_opened << url;
        }
        if (m_choice != Choice::none)
            m_threads.emplace_back(
                [this, address = url.toString(QUrl::FullyEncoded).toStdString()] { browse(address); });
    }

    QList<QUrl> opened() const
    {
        QMutexLocker lock(&m_mutex);
        return m_opened;
    }
    QUrl lastOpened() const
    {
        QMutexLocker lock(&m_mutex);
        return m_opened.isEmpty() ? QUrl() : m_opened.last();
    }
    // Every address visited, in order, with the last answer seen.
    std::vector<std::string> visited() const
    {
        QMutexLocker lock(&m_mutex);
        return m_visited;
    }
    Visit last() const
    {
        QMutexLocker lock(&m_mutex);
        return m_last;
    }
    bool finished() const { return m_finished.load() == static_cast<int>(m_threads.size()); }

private:
    struct Target {
        std::string origin; // "http://host:port"
        std::string host;
        int port = 0;
        std::string pathAndQuery;
    };

    static std::optional<Target> split(const std::string& address)
    {
        const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1StringView("http") || url.port() <= 0)
            return std::nullopt;
        Target target;
        target.host = url.host().toStdString();
        target.port = url.port();
        target.origin = "http://" + url.authority(QUrl::FullyEncoded).toStdString();
        target.pathAndQuery = url.path(QUrl::FullyEncoded).toStdString();
        if (target.pathAndQuery.empty())
            target.pathAndQuery = "/";
        if (url.hasQuery())
            target.pathAndQuery += "?" + url.query(QUrl::FullyEncoded).toStdString();
        return target;
    }

    static std::string unescaped(std::string text)
    {
        const std::pair<const char*, const char*> entities[]
            = { { "&lt;", "<" }, { "&gt;", ">" }, { "&quot;", "\"" }, { "&#39;", "'" }, { "&amp;", "&" } };
        for (const auto& [entity, plain] : entities) {
            for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
                text.replace(at, std::strlen(entity), plain);
        }
        return text;
    }

    static std::string formBody(const maker::FormItems& items)
    {
        std::string body;
        for (const auto& [name, value] : items)
            body += (body.empty() ? "" : "&") + maker::percentEncoded(name) + "=" + maker::percentEncoded(value);
        return body;
    }

    // One request; `form` set: a form post.
    Visit request(const std::string& address, const std::optional<std::string>& form)
    {
        Visit visit { address, 0, {} };
        const auto target = split(address);
        if (!target)
            return visit;
        const auto answer = rawHttp(target->host, target->port, target->pathAndQuery, form);
        if (answer) {
            visit.status = answer->status;
            visit.body = answer->body;
            if (answer->status >= 300 && answer->status < 400) {
                const std::string location = answer->header("Location");
                visit.body = location.starts_with("/") ? target->origin + location : location;
            }
        }
        return visit;
    }

    void browse(std::string address)
    {
        std::optional<std::string> form;
        bool submittedSignIn = false;
        for (int step = 0; step < 10; ++step) {
            const Visit visit = request(address, form);
            {
                QMutexLocker lock(&m_mutex);
                m_visited.push_back(address);
                m_last = visit;
            }
            form.reset();
            if (visit.status >= 300 && visit.status < 400) {
                address = visit.body;
                continue;
            }
            static const std::regex formTag(R"re(<form method="post" action="([^"]*)">)re");
            static const std::regex hiddenTag(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
            std::smatch match;
            if (visit.status != 200 || !std::regex_search(visit.body, match, formTag))
                break;
            const std::string action = unescaped(match[1].str());
            maker::FormItems items;
            for (auto it = std::sregex_iterator(visit.body.begin(), visit.body.end(), hiddenTag);
                 it != std::sregex_iterator(); ++it)
                items.emplace_back(unescaped((*it)[1].str()), unescaped((*it)[2].str()));
            if (visit.body.find("name=\"decision\"") != std::string::npos) {
                // The stand-in's sign-in form: once only, as the person's choice.
                if (submittedSignIn)
                    break;
                submittedSignIn = true;
                items.emplace_back("email", m_choice == Choice::cancel ? "" : m_email);
                items.emplace_back("decision", m_choice == Choice::cancel ? "cancel" : "continue");
            }
            const auto current = split(address);
            address = action.starts_with("/") && current ? current->origin + action : action;
            form = formBody(items);
        }
        ++m_finished;
    }

    Choice m_choice = Choice::none;
    std::string m_email;
    mutable QMutex m_mutex;
    QList<QUrl> m_opened;
    std::vector<std::string> m_visited;
    Visit m_last;
    std::vector<std::thread> m_threads;
    std::atomic<int> m_finished { 0 };
};

} // namespace korvel::test
