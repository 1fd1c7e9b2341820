/*
 * Takes a signed-in user's device report, checks its shape and keeps it as that account's latest.
 * A request passes through sign-in, JSON parsing and the field checks in that order, and the first
 * failure ends it before anything is stored. An accepted report goes into a map in memory and,
 * when a data folder is set, into one file per account. The console gets a summary of what the
 * report contains.
 */
#include "maker-server/DeviceRoutes.h"

#include "maker-server/MakerServer.h"
#include "maker-server/ServerJSON.h"
#include "maker-server/SignedInAccount.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace korvel::maker {

namespace {

// Shared by all requests to the route; the mutex guards the map and also the writing of the report
// files.
struct Reports {
    std::mutex mutex;
    std::map<std::int64_t, std::string> lastByAccount;
};

// What a report holds, without any of its values: the server's console is no place for serial
// numbers or places.
std::string summary(const QJsonObject& report)
{
    // A missing or mistyped object reads as an empty one here, so the lookups below need no checks
    // of their own.
    const QJsonObject configurations = report.value(QStringLiteral("configurations")).toObject();
    std::string text;
    const auto add = [&text](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
    if (configurations.contains(QStringLiteral("device_firmware_version")))
        add("firmware");
    if (configurations.contains(QStringLiteral("storage_total_bytes")))
        add("storage");
    // The city count is added even when it is zero, so the summary is never empty: "firmware, 2
    // cities, location" or just "0 cities".
    const auto cities = configurations.value(QStringLiteral("world_time_cities")).toArray().size();
    add(std::to_string(cities) + (cities == 1 ? " city" : " cities"));
    if (report.contains(QStringLiteral("sn")))
        add("serial number");
    if (report.contains(QStringLiteral("location")))
        add("location");
    return text;
}

// A field error in the service's form: {"<field>": ["<text>"]}.
void respondFieldError(httplib::Response& response, const char* field, const char* text)
{
    respond(response, 400, { { QLatin1StringView(field), QJsonArray { QLatin1StringView(text) } } });
}

// JSON numbers are doubles, and toInteger gives 0 for one that is not whole or does not fit. So
// 3.0 passes, while 2.5 compares with 0 and fails; a real 0 still equals 0.
bool isInteger(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == static_cast<double>(value.toInteger());
}

// Checks the report's shape as the service would; names the first field at fault.
const char* faultyField(const QJsonObject& report)
{
    if (!report.value(QStringLiteral("device_name")).isString()
        || report.value(QStringLiteral("device_name")).toString().isEmpty())
        return "device_name";
    if (!report.value(QStringLiteral("computer_type")).isString())
        return "computer_type";
    // These may be left out, but an explicit null is refused: it is neither undefined nor a
    // string.
    for (const char* optional : { "computer_os", "sn", "location" }) {
        const QJsonValue value = report.value(QLatin1StringView(optional));
        if (!value.isUndefined() && !value.isString())
            return optional;
    }
    const QJsonValue configurations = report.value(QStringLiteral("configurations"));
    if (!configurations.isObject())
        return "configurations";
    const QJsonObject config = configurations.toObject();
    if (!config.value(QStringLiteral("app_version")).isString()
        || !config.value(QStringLiteral("world_time_cities")).isArray())
        return "configurations";
    // Faults inside the nested object are reported under its own name, "configurations", not under
    // the inner field.
    for (const char* figure : { "storage_total_bytes", "storage_used_bytes" }) {
        const QJsonValue value = config.value(QLatin1StringView(figure));
        if (!value.isUndefined() && !isInteger(value))
            return "configurations";
    }
    for (const QJsonValue& city : config.value(QStringLiteral("world_time_cities")).toArray()) {
        const QJsonObject entry = city.toObject();
        const QJsonValue id = entry.value(QStringLiteral("geoname_id"));
        // The id must be present: null is accepted, but a missing key reads as undefined, which is
        // neither null nor a number. An entry that is no object was read as an empty one above and
        // is refused here.
        if (!city.isObject() || !(id.isNull() || isInteger(id)) || !entry.value(QStringLiteral("local_name")).isString()
            || !entry.value(QStringLiteral("english_name")).isString()
            || !entry.value(QStringLiteral("timezone")).isString()
            || !entry.value(QStringLiteral("is_current_location")).isBool())
            return "configurations";
    }
    return nullptr;
}

} // namespace

void registerDeviceRoutes(MakerServer& server)
{
    // The handler's copy of this pointer keeps the reports alive after this function returns. The
    // server is captured by reference and must outlive the handler.
    auto reports = std::make_shared<Reports>();
    server.route("POST", "/api/devices/upload/",
        [&server, reports](const httplib::Request& request, httplib::Response& response) {
            const auto account = requireSignedIn(server, request, response);
            if (!account)
                return;
            const auto report = parseObject(request.body);
            if (!report) {
                respondDetail(response, 400, "JSON parse error.");
                return;
            }
            if (const char* field = faultyField(*report)) {
                respondFieldError(response, field, "This field is required or has the wrong type.");
                return;
            }
            // Written out from the parsed object, not copied from the body, so the stored text has
            // one uniform layout whatever spacing the client used.
            const std::string stored = QJsonDocument(*report).toJson(QJsonDocument::Indented).toStdString();
            {
                // Held until the file is written, so two reports for one account cannot write the
                // same file at once, and the map and the file take them in the same order.
                std::lock_guard lock(reports->mutex);
                reports->lastByAccount[account->id] = stored;
                if (!server.options().dataDir.empty()) {
                    const auto folder = std::filesystem::path(server.options().dataDir) / "device-reports";
                    std::filesystem::create_directories(folder);
                    // Account 7 gets "account-7.json"; truncating replaces its previous report
                    // instead of appending to it.
                    std::ofstream(folder / ("account-" + std::to_string(account->id) + ".json"), std::ios::trunc)
                        << stored;
                }
            }
            server.console("device report stored: " + summary(*report));
            response.status = 204;
        });
}

} // namespace korvel::maker
