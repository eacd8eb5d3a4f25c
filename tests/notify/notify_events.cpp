// Events files for the qv5notify tests: single occurrences moved or deleted
// in a file that make_demo_events wrote, and a default parameter file.
//
//   qv_notify_events move FILE DESCRIPTION mm/dd/yy NEW-mm/dd/yy NEW-hhmm
//   qv_notify_events delete FILE DESCRIPTION mm/dd/yy
//   qv_notify_events parameters FILE YEAR
#include <cstdlib>
#include <iostream>
#include <string>

#include "events/events_table.h"
#include "events/reschedules.h"
#include "parameters/parameter_file.h"
#include "platform/cp437.h"

namespace {

int fail(const std::string& message) {
    std::cerr << "qv_notify_events: " << message << "\n";
    return EXIT_FAILURE;
}

// Changes the first event whose description matches, and no later one of the same name. The caller
// must have checked argc: argv[4] is read for both actions. The description is converted first
// because the stored ones are compared as CP437 bytes.
int change_occurrence(int argc, char** argv) {
    const std::string action = argv[1], path = argv[2];
    const std::string description = qv::platform::utf8_to_cp437(argv[3]);
    qv::EventsTable table;
    const qv::EventsTableOptions options{.century = 2000, .auto_sort = true};
    if (table.load(path, options, qv::FileAccess::Exclusive).status != qv::LoadStatus::Loaded)
        return fail("cannot read " + path);
    for (const qv::EventRecord& event : table.events()) {
        const std::string_view stored = event.description();
        // Trailing blanks are padding and don't count. For a description all of blanks
        // find_last_not_of gives npos, and npos + 1 wraps to 0, so it compares as empty.
        if (stored.substr(0, stored.find_last_not_of(' ') + 1) != description) continue;
        // argv[5] and argv[6] exist only for a move, hence the test of argc ahead of them.
        const bool changed =
            action == "delete"
                ? qv::delete_occurrence(table, event.event_number(), argv[4])
                : argc == 7 && qv::reschedule_occurrence(table, event.event_number(), argv[4],
                                                         argv[5], argv[6], "");
        // From here each path returns, so the loop never goes on over a table that was just
        // altered.
        if (!changed) return fail("the occurrence could not be changed");
        if (table.save(qv::SaveMode::Release).status == qv::SaveStatus::Failed)
            return fail("cannot write " + path);
        return EXIT_SUCCESS;
    }
    return fail("no event " + std::string(argv[3]));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string action = argc > 1 ? argv[1] : "";
    if (action == "parameters" && argc == 4) {
        const auto parameters = qv::SystemParameters::defaults(false, std::atoi(argv[3]));
        return qv::write_parameter_file(argv[2], parameters) ? EXIT_SUCCESS
                                                             : fail("cannot write the file");
    }
    // The counts include the program name and the action: three more arguments for delete, five
    // for move.
    if ((action == "move" && argc == 7) || (action == "delete" && argc == 5))
        return change_occurrence(argc, argv);
    return fail(
        "usage: move FILE DESCRIPTION DATE NEW-DATE NEW-TIME | delete FILE DESCRIPTION "
        "DATE | parameters FILE YEAR");
}
