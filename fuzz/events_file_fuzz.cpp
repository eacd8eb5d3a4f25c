// The events file decoder: any bytes decode without harm, and a file of this
// release encodes back to the bytes of its records and to a header that
// reads as the same (reading mends the file text and the repeater count).
#include <cstdlib>
#include <cstring>

#include "events/events_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qv::DecodedEventsFile file = qv::decode_events_file({data, size});
    if (file.status != qv::DecodeStatus::Ok) return 0;
    const qv::platform::Bytes encoded =
        qv::encode_events_file(file.header, file.events, file.reschedules);
    // The records are the file's bytes; what lies beyond them is not data.
    constexpr std::size_t header = qv::EventsFileHeader::kSize;
    if (encoded.size() > size ||
        std::memcmp(encoded.data() + header, data + header, encoded.size() - header) != 0)
        std::abort();
    const qv::DecodedEventsFile again = qv::decode_events_file(encoded);
    if (again.status != qv::DecodeStatus::Ok || again.header.bytes() != file.header.bytes() ||
        again.events.size() != file.events.size() ||
        again.reschedules.size() != file.reschedules.size())
        std::abort();
    return 0;
}
