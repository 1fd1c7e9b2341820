#pragma once

#include "support/Coro.h"

#include "core/Log.h"
#include "maker-server/MakerServer.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>

namespace korvel::test {

// The local maker server started in-process on a free port of 127.0.0.1, with its console lines
// kept for the test. Link korvel_maker_server.
class LocalMakerServer {
public:
    // The OAuth client that the server's Google stand-in knows.
    static constexpr const char* googleClientId = "korvel-test.apps.local";
    static constexpr const char* googleClientSecret = "GOCSPX-TestSecretForTheStandIn00000";

    LocalMakerServer()
        : m_console(std::make_shared<Console>())
        , m_shift(std::make_shared<std::atomic<std::int64_t>>(0))
        , m_server(options(m_console, m_shift))
    {
        const auto port = m_server.start(0);
        EXPECT_TRUE(port.has_value()) << (port ? std::string() : port.error());
    }

    maker::MakerServer& operator*() { return m_server; }
    maker::MakerServer* operator->() { return &m_server; }
    QString baseAddress() const { return QString::fromStdString(m_server.baseAddress()); }

    QStringList consoleLines() const
    {
        QMutexLocker lock(&m_console->mutex);
        return m_console->lines;
    }

    // Moves the server's clock (reset codes' limits and expiry) on.
    void advanceClock(std::chrono::seconds by) { *m_shift += by.count(); }

    // Waits in real time until the server has received n requests in all.
    bool waitForRequests(std::size_t n)
    {
        return waitUntil([&] { return m_server.requestLog().size() >= n; });
    }

private:
    struct Console {
        QMutex mutex;
        QStringList lines;
    };
    static maker::MakerServer::Options options(
        std::shared_ptr<Console> console, std::shared_ptr<std::atomic<std::int64_t>> shift)
    {
        maker::MakerServer::Options o;
        // The server's time stands still from its start unless a test moves it.
        const auto start = std::chrono::system_clock::now();
        o.clock = [start, shift] { return start + std::chrono::seconds(shift->load()); };
        o.passwordIterations = 1000; // real strength is no part of what the tests check
        o.googleClientId = googleClientId;
        o.googleClientSecret = googleClientSecret;
        o.console = [console](const std::string& line) {
            QMutexLocker lock(&console->mutex);
            console->lines << QString::fromStdString(line);
        };
        return o;
    }

    std::shared_ptr<Console> m_console;
    std::shared_ptr<std::atomic<std::int64_t>> m_shift;
    maker::MakerServer m_server;
};

// Letters in no order: text that compresses little, so that what a server sends of it, compressed
// or not, is about its size.
inline std::string noiseText(std::size_t size, std::uint32_t seed = 1)
{
    std::mt19937 noise(seed);
    std::string text(size, 'a');
    for (char& letter : text)
        letter = static_cast<char>('a' + noise() % 26);
    return text;
}

// An answer that never ends: `start`, then 64 KiB pieces of noiseText, in chunks or under
// `announced` as its length. It goes out uncompressed (a type the server does not compress), so
// that what the server counts as sent is what crossed the connection.
inline maker::ScriptedAnswer endlessAnswer(int status, std::string start, std::uint64_t announced = 0)
{
    maker::ScriptedAnswer answer { status, std::move(start), "application/octet-stream" };
    answer.endless = noiseText(64 * 1024, std::uint32_t(status));
    answer.announcedLength = announced;
    return answer;
}

// Runs a request to its end in real time (the network is real; the clock need not move) and gives
// its result.
template <typename T> T finish(QCoro::Task<T> task)
{
    auto started = start(std::move(task));
    EXPECT_TRUE(waitUntil([&] { return started.done(); })) << "the request did not end";
    return started.done() ? started.value() : T {};
}

inline void finish(QCoro::Task<> task)
{
    auto started = start(std::move(task));
    EXPECT_TRUE(waitUntil([&] { return started.done(); })) << "the task did not end";
}

} // namespace korvel::test
