/*
 * Sends desktop notifications as blocking D-Bus calls over one session bus connection that the
 * object owns. connect fails early when there is no bus, so an existing object has had a
 * connection at least once. show makes the call and, if the connection proves closed, opens a new
 * one and tries a second time.
 */
#include "platform/desktop/desktop_notifications.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace qv::platform {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A timeout of -1 leaves it to the notification service how long the message stays.
constexpr std::int32_t kServerDefaultTimeout = -1;

// Prefers the bus error's own words, then its name, and falls back to the errno text when no bus
// error was set.
std::string reason(int negative_errno, const sd_bus_error* error) {
    if (error != nullptr && sd_bus_error_is_set(error))
        return error->message ? error->message : error->name;
    return std::strerror(-negative_errno);
}

}  // namespace

struct DesktopNotifications::Bus {
    sd_bus* bus = nullptr;
    ~Bus() { sd_bus_flush_close_unref(bus); }

    // Opens the session bus; 0 or a negative errno.
    int open() {
        // Releasing a null bus does nothing, so this serves the first opening and a reopening
        // alike.
        sd_bus_flush_close_unref(bus);
        bus = nullptr;
        return sd_bus_open_user(&bus);
    }
};

std::unique_ptr<DesktopNotifications> DesktopNotifications::connect(const std::string& application,
                                                                    std::string* error) {
    auto bus = std::make_unique<Bus>();
    if (const int status = bus->open(); status < 0) {
        if (error) *error = reason(status, nullptr);
        return nullptr;
    }
    return std::unique_ptr<DesktopNotifications>(
        new DesktopNotifications(application, std::move(bus)));
}

DesktopNotifications::DesktopNotifications(std::string application, std::unique_ptr<Bus> bus)
    : application_(std::move(application)), bus_(std::move(bus)) {}

// Defaulted here because the unique_ptr can delete a Bus only where that type is complete.
DesktopNotifications::~DesktopNotifications() = default;

bool DesktopNotifications::call_notify(const std::string& title, const std::string& text,
                                       std::string* error) {
    // In the call below, 0u as the replaced id asks for a new notification, and the two plain
    // zeros are the lengths of the empty actions and hints arrays.
    sd_bus_error bus_error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    const int status = sd_bus_call_method(
        bus_->bus, kService, kObject, kInterface, "Notify", &bus_error, &reply, "susssasa{sv}i",
        application_.c_str(), 0u, "", title.c_str(), text.c_str(), 0, 0, kServerDefaultTimeout);
    if (status < 0 && error) *error = reason(status, &bus_error);
    // Freed only after reason has copied the message into a string.
    sd_bus_error_free(&bus_error);
    sd_bus_message_unref(reply);
    // Messages the bus sent meanwhile (its greetings) are not kept.
    while (sd_bus_process(bus_->bus, nullptr) > 0) {
    }
    return status >= 0;
}

bool DesktopNotifications::show(const std::string& title, const std::string& text,
                                std::string* error) {
    // If the connection is still open after a failed call, a new one would not help, and the
    // reason is already in *error.
    if (sd_bus_is_open(bus_->bus) > 0 && call_notify(title, text, error)) return true;
    // The bus went away (a restart of the session's bus, say): once more on a new connection.
    if (sd_bus_is_open(bus_->bus) > 0) return false;
    if (const int status = bus_->open(); status < 0) {
        if (error) *error = reason(status, nullptr);
        return false;
    }
    return call_notify(title, text, error);
}

}  // namespace qv::platform
