#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace korvel::maker {

// One part of a multipart form as the server parsed it.
struct FormPart {
    std::string name;
    std::string filename; // empty for a text field
    std::string contentType;
    std::string content;
};

// One request as the server received it, for a test's assertions.
struct LoggedRequest {
    std::string method;
    std::string path;
    std::string query; // the raw text after "?", empty when none
    std::vector<std::pair<std::string, std::string>> headers; // names as sent
    std::string body; // empty for a multipart form, whose parts are below
    std::vector<FormPart> parts; // a multipart form's parts, in the order they came

    // The first value of the header (names compared without case); empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

// One download answer's body as it went out.
struct ServedBody {
    std::string path;
    int status = 0;
    std::uint64_t firstByte = 0; // offset in the file of the body's first byte
    std::uint64_t bytesSent = 0;
    bool complete = false; // everything announced was sent
};

// Every request the server received, in arrival order, and the download bodies it sent, kept in
// memory. Safe across threads: the server's threads add, the test reads.
//
// The log lasts as long as the server, and a body may be tens of megabytes: of each request only
// the first `keptBodyBytes` of its body are kept (of a multipart form, its parts in order, with
// their texts and contents, up to as many bytes; the part that reaches the limit is cut and later
// ones are left out).
class RequestLog {
public:
    static constexpr std::size_t keptBodyBytes = 64 * 1024;

    // What the log keeps of a body and of a form's parts.
    static std::string keptBody(const std::string& body);
    static std::vector<FormPart> keptParts(const std::vector<FormPart>& parts);

    void add(LoggedRequest request);
    std::vector<LoggedRequest> requests() const;
    std::size_t size() const;
    void clear();

    void addServed(ServedBody body);
    std::vector<ServedBody> served() const;

private:
    mutable std::mutex m_mutex;
    std::vector<LoggedRequest> m_requests;
    std::vector<ServedBody> m_served;
};

} // namespace korvel::maker
