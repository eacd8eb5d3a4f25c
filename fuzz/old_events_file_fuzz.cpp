// Events files of the earlier releases, as the conversion reads them: any
// bytes convert or are refused without harm, also when brought into today's
// century, and a converted file decodes as a file of this release with the
// records converted.
#include <cstdlib>

#include "events/events_file.h"
#include "setup_program/old_events_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    ConvertedEventsFile converted = convert_old_events_file({data, size});
    if (converted.status != OldFileStatus::Converted) return 0;
    move_into_century(converted, century_for_converted(converted.latest_year, 2026), 2000);
    const platform::Bytes records = converted_records(converted);
    const platform::Bytes file =
        encode_events_file(converted.header, converted.events, converted.reschedules);
    const DecodedEventsFile decoded = decode_events_file(file);
    if (decoded.status != DecodeStatus::Ok || decoded.events.size() != converted.events.size() ||
        decoded.reschedules.size() != converted.reschedules.size() ||
        records.size() + EventsFileHeader::kSize != file.size())
        std::abort();
    return 0;
}
