#include "maker-server/RequestLog.h"

#include <strings.h>

namespace korvel::maker {

std::string LoggedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (::strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

bool LoggedRequest::hasHeader(const std::string& name) const
{
    for (const auto& header : headers) {
        if (::strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

void RequestLog::add(LoggedRequest request)
{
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
