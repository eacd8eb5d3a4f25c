// libical's own parse of an iCalendar file into one tree, and nothing else:
// the yardstick for `qv5ics import`. Prints the number of VEVENTs.
//
//   qv_libical_parse FILE.ics
#include <libical/ical.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_libical_parse FILE.ics\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(input)),
                           std::istreambuf_iterator<char>());
    icalcomponent* root = icalparser_parse_string(text.c_str());
    int events = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
         event != nullptr; event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
        ++events;
    std::printf("%d VEVENTs\n", events);
    icalcomponent_free(root);
    return 0;
}
