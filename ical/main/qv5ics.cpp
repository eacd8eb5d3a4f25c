// qv5ics: events and reschedules to and from iCalendar (see ical/command.h).
#include <iostream>
#include <string>
#include <vector>

#include "ical/command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return qv::ical::run_qv5ics(arguments, std::cout, std::cerr);
}
