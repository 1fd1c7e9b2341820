/*
 * Collects received requests and served bodies in two lists behind one mutex, and hands them out
 * as copies that stay valid while more arrive. Requests are cut to a fixed budget of bytes before
 * they are stored.
 */
#include "maker-server/RequestLog.h"

#include <strings.h>

#include <algorithm>

namespace korvel::maker {

std::string LoggedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (::strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

// Tells a missing header from an empty one, which header() answers alike.
bool LoggedRequest::hasHeader(const std::string& name) const
{
    for (const auto& header : headers) {
        if (::strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

std::string RequestLog::keptBody(const std::string& body)
{
    return body.substr(0, std::min(body.size(), keptBodyBytes));
}

// The parts share one budget, and the first that does not fit ends the list. With 10 bytes left, a
// part with 4 bytes of texts and 9 of content keeps 6 of its content.
std::vector<FormPart> RequestLog::keptParts(const std::vector<FormPart>& parts)
{
    std::vector<FormPart> kept;
    std::size_t left = keptBodyBytes;
    for (const FormPart& part : parts) {
        const std::size_t texts = part.name.size() + part.filename.size() + part.contentType.size();
        if (texts > left)
            break;
        left -= texts;
        const std::size_t content = std::min(part.content.size(), left);
        kept.push_back({ part.name, part.filename, part.contentType, part.content.substr(0, content) });
        left -= content;
        if (content < part.content.size())
            break;
    }
    return kept;
}

void RequestLog::add(LoggedRequest request)
{
    // Cutting something already cut changes nothing, so callers may shorten beforehand to spare a
    // large copy.
    if (request.body.size() > keptBodyBytes)
        request.body = keptBody(request.body);
    request.parts = keptParts(request.parts);
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(request));
}

std::vector<LoggedRequest> RequestLog::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t RequestLog::size() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_served.clear();
}

void RequestLog::addServed(ServedBody body)
{
    std::lock_guard lock(m_mutex);
    m_served.push_back(std::move(body));
}

std::vector<ServedBody> RequestLog::served() const
{
    std::lock_guard lock(m_mutex);
    return m_served;
}

} // namespace korvel::maker
