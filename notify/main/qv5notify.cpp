// qv5notify: reminders at the time of events (see notify/qv5notify.h).
#include "notify/qv5notify.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/process.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return qv::notify::run_qv5notify(arguments, qv::platform::environment_entries(), std::cout,
                                     std::cerr);
}
