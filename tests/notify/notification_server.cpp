// A notification service for the tests: owns org.freedesktop.Notifications on
// the session bus (a private one the test started) and writes each
// notification it is given to a file, as qv5notify --stdout prints it: the
// title, then each line of the text indented by two blanks.
//
//   qv_notification_server LOG
//
// The file is made once the name is owned, so a test waits for it to exist.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::FILE* log_file = nullptr;
std::uint32_t last_id = 0;

int notify(sd_bus_message* call, void*, sd_bus_error*) {
    const char *application, *icon, *title, *text;
    std::uint32_t replaces;
    int status = sd_bus_message_read(call, "susss", &application, &replaces, &icon, &title, &text);
    if (status < 0) return status;
    if (std::strcmp(application, "Quorvel") != 0)
        std::fprintf(log_file, "(from the application \"%s\")\n", application);
    std::fprintf(log_file, "%s\n", title);
    for (std::string rest = text; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::fprintf(log_file, "  %s\n", rest.substr(0, end).c_str());
        rest.erase(0, std::min(end + 1, rest.size()));
    }
    std::fflush(log_file);
    return sd_bus_reply_method_return(call, "u", ++last_id);
}

int capabilities(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "as", 1, "body");
}

int server_information(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "ssss", "qv_notification_server", "Quorvel tests", "1",
                                      "1.2");
}

int close_notification(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", capabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", server_information,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", close_notification, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_notification_server LOG\n");
        return 2;
    }
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", kVtable, nullptr) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) < 0) {
        std::fprintf(stderr, "qv_notification_server: no session bus to serve\n");
        return 1;
    }
    log_file = std::fopen(argv[1], "a");
    if (log_file == nullptr) return 1;
    for (;;) {
        const int status = sd_bus_process(bus, nullptr);
        if (status < 0) return 1;
        if (status == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) return 1;
    }
}
