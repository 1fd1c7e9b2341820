/*
 * Sends one HTTP request over a plain socket and splits the reply into status, headers and body
 * without decoding any of them. rawHttp() builds the request text, sends it through RawClient,
 * reads until the connection ends and hands the bytes to parse(). The read blocks, so the server
 * must run on another thread.
 */
#pragma once

#include "support/RawClient.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel::test {

// One HTTP/1.1 answer as it came over the wire.
struct RawHTTPAnswer {
    int status = 0;
    // In wire order, with repeated names kept as separate entries.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of a header (names compared without case); empty when absent.
    std::string header(const std::string& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return value;
        }
        return {};
    }

    // None unless the bytes start as HTTP/1.x and hold the blank line that ends the head.
    static std::optional<RawHTTPAnswer> parse(const QByteArray& bytes)
    {
        const std::string text = bytes.toStdString();
        const auto headEnd = text.find("\r\n\r\n");
        if (!text.starts_with("HTTP/1.") || headEnd == std::string::npos)
            return std::nullopt;
        RawHTTPAnswer answer;
        // In "HTTP/1.1 200 OK" the code starts at index 9, after the eight-character version and a
        // space.
        answer.status = std::atoi(text.substr(9, 3).c_str());
        std::size_t line = text.find("\r\n") + 2;
        while (line < headEnd) {
            const auto end = text.find("\r\n", line);
            const auto colon = text.find(':', line);
            // A colon past this line's end belongs to later text, so a line without its own is
            // skipped.
            if (colon != std::string::npos && colon < end) {
                std::string value = text.substr(colon + 1, end - colon - 1);
                value.erase(0, value.find_first_not_of(' '));
                answer.headers.emplace_back(text.substr(line, colon - line), value);
            }
            // After the last header this is headEnd + 2, which ends the loop.
            line = end + 2;
        }
        // Chunked framing, if the server used it, stays in the body.
        answer.body = text.substr(headEnd + 4);
        return answer;
    }
};

// Sends one request with "Connection: close" and reads the whole answer, blocking. `body` set: a
// form post.
inline std::optional<RawHTTPAnswer> rawHttp(
    const std::string& host, int port, const std::string& target, const std::optional<std::string>& form = std::nullopt)
{
    auto client = RawClient::connectTo(static_cast<quint16>(port), host.c_str());
    if (!client)
        return std::nullopt;
    // Without "Connection: close" the server could keep the connection open, and receiveAll()
    // would wait for its receive timeout.
    std::string request = (form ? "POST " : "GET ") + target + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port)
        + "\r\nConnection: close\r\n";
    if (form)
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form->size())
            + "\r\n\r\n" + *form;
    else
        request += "\r\n";
    if (!client->send(QByteArray::fromStdString(request)))
        return std::nullopt;
    return RawHTTPAnswer::parse(client->receiveAll());
}

} // namespace korvel::test
