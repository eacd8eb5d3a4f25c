/*
 * Gives each test an events table that has gone through the real encoder and loader. The
 * constructor sets the parameters and makes a scratch directory, load() writes its file there and
 * the destructor removes it. load() takes the century from the parameters as they stand when it is
 * called.
 */
#include "support/loaded_table.h"

#include <cstdlib>
#include <filesystem>

#include "events/events_file.h"
#include "platform/files.h"

namespace qv::testing {

LoadedTable::LoadedTable() : parameters(SystemParameters::defaults(false, 2026)) {
    parameters.set_field(Field::CurrentCentury, "2000");
    parameters.set_field(Field::SlotsPerHour, "2");
    parameters.set_field(Field::EarlyWarning, "99");
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char name[] = "/tmp/qv-days-XXXXXX";
    dir_ = ::mkdtemp(name);
}

LoadedTable::~LoadedTable() {
    // With an error code remove_all reports failure without throwing a filesystem error, which
    // must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void LoadedTable::load(const std::vector<EventRecord>& events,
                       const std::vector<RescheduleRecord>& reschedules) {
    EventsFileHeader header = EventsFileHeader::empty();
    header.set_event_count(static_cast<int>(events.size()));
    header.set_reschedule_count(static_cast<int>(reschedules.size()));
    const std::string path = dir_ + "/CALEVENT.QV5";
    ASSERT_TRUE(platform::write_file_atomic(path, encode_events_file(header, events, reschedules)));
    EventsTableOptions options;
    options.century = parameters.century();
    ASSERT_EQ(table.load(path, options).status, LoadStatus::Loaded);
}

}  // namespace qv::testing
