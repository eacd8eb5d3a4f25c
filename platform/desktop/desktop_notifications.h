// Notifications on the desktop: the org.freedesktop.Notifications service of
// the user's session bus (the one DBUS_SESSION_BUS_ADDRESS names, else the
// user's runtime directory), through sd-bus.
#pragma once

#include <memory>
#include <string>

namespace qv::platform {

class DesktopNotifications {
  public:
    // A connection to the session bus; nothing, with the reason, without one.
    static std::unique_ptr<DesktopNotifications> connect(const std::string& application,
                                                         std::string* error);
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;
    ~DesktopNotifications();

    // Shows a notification (title and text, UTF-8) and waits for the service's
    // answer; false with its reason when none took it. A connection the bus
    // has closed is opened again once.
    bool show(const std::string& title, const std::string& text, std::string* error);

  private:
    struct Bus;
    DesktopNotifications(std::string application, std::unique_ptr<Bus> bus);
    bool call_notify(const std::string& title, const std::string& text, std::string* error);

    std::string application_;
    std::unique_ptr<Bus> bus_;
};

}  // namespace qv::platform
