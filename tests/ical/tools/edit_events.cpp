// Changes an events file as a user of the organiser would, for the sync
// tests: one event, found by the start of its description.
//
//   edit_events FILE delete DESCRIPTION
//   edit_events FILE move DESCRIPTION MM/DD/YY
//   edit_events FILE time DESCRIPTION HHMM HHMM
//   edit_events FILE rename DESCRIPTION NEW-DESCRIPTION
#include <iostream>
#include <string>
#include <vector>

#include "ical/merge.h"
#include "platform/files.h"

int main(int argc, char** argv) {
    using namespace qv;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3) {
        std::cerr << "usage: edit_events FILE delete|move|time|rename DESCRIPTION [VALUES]\n";
        return 2;
    }
    const auto bytes = platform::read_file(args[0]);
    if (!bytes) return 1;
    DecodedEventsFile file = decode_events_file(*bytes);
    if (file.status != DecodeStatus::Ok) return 1;
    int found = 0;
    for (EventRecord& record : file.events) {
        if (!record.is_live() || !std::string(record.description()).starts_with(args[2])) continue;
        ++found;
        const std::string& verb = args[1];
        if (verb == "delete") {
            record.set_type(record.type() == EventType::NonRepeating
                                ? EventType::DeletedNonRepeating
                                : EventType::DeletedRepeating);
        } else if (verb == "move" && args.size() == 4) {
            record.set_start_date_text(args[3]);
        } else if (verb == "time" && args.size() == 5) {
            record.set_start_time_text(args[3]);
            record.set_end_time_text(args[4]);
        } else if (verb == "rename" && args.size() == 4) {
            record.set_description(args[3]);
        } else {
            std::cerr << "edit_events: " << verb << " takes other values\n";
            return 2;
        }
    }
    if (found != 1) {
        std::cerr << "edit_events: " << found << " live events begin with \"" << args[2] << "\"\n";
        return 1;
    }
    return platform::write_file_atomic(args[0], ical::encode_with_counts(file)) ? 0 : 1;
}
