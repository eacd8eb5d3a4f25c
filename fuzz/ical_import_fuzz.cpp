// iCalendar import: any text is read into events or refused with a reason,
// and every event read is a record of the events file's layout.
#include <cstdlib>

#include "ical/ics_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    qv::ical::ImportSettings settings;
    settings.century = data[0] & 1 ? 2000 : 1900;
    const qv::ical::ImportedCalendar calendar =
        qv::ical::read_ics({reinterpret_cast<const char*>(data + 1), size - 1}, settings);
    for (const qv::ical::ImportedEvent& event : calendar.events) {
        if (event.fields.record.bytes().size() != qv::EventRecord::kSize) std::abort();
    }
    return 0;
}
