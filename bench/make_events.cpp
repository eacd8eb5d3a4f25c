// Writes a data directory for measurements: CALEVENT.QV5 with a mix of
// events, calparm.cp5 with the century 2000 and an "Early Warning", and
// events.rem, the same events as a remind script.
//
//   qv_make_events --count 30000 --dir /tmp/qv30k [--seed 1] [--today 2026-03-15]
//                  [--early-warning 99] [--no-reschedules]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/events_mix.h"
#include "events/events_file.h"
#include "events/events_table.h"
#include "parameters/parameter_file.h"
#include "platform/files.h"

namespace {

// Returns the exit code, so main can report and leave in a single return statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "qv_make_events: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qv::bench::MixOptions options;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option at the very end gets an empty string instead of a read past the arguments. A
        // closing "--count" thus becomes 0 and is refused by the range check below.
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        // Options with a value advance i once more, so that the value is not taken for the next
        // option; "--no-reschedules" has none and does not.
        if (arg == "--count")
            options.count = std::atoi(value), ++i;
        else if (arg == "--dir")
            dir = value, ++i;
        else if (arg == "--seed")
            options.seed = static_cast<unsigned>(std::atoi(value)), ++i;
        else if (arg == "--early-warning")
            options.early_warning = std::atoi(value), ++i;
        else if (arg == "--no-reschedules")
            options.reschedules = false;
        else if (arg == "--today" && std::string_view(value).size() == 10) {
            // Date takes month, day, year. For "2026-03-15", offset 5 reads 3 and stops at the
            // hyphen, offset 8 reads 15, and the start reads 2026. A value that is not ten
            // characters long ends in the unknown-argument branch.
            options.today = qv::Date{std::atoi(value + 5), std::atoi(value + 8), std::atoi(value)};
            ++i;
        } else {
            return fail("unknown argument " + std::string(arg));
        }
    }
    if (dir.empty()) return fail("--dir is missing");
    // Checked before anything is generated, against the events table's own limit.
    if (options.count < 1 || options.count > qv::EventsTable::kMaxEvents)
        return fail("--count must lie between 1 and " +
                    std::to_string(qv::EventsTable::kMaxEvents));

    const qv::bench::GeneratedEvents mix = qv::bench::generate_events(options);
    qv::EventsFileHeader header = qv::EventsFileHeader::empty();
    header.set_event_count(static_cast<int>(mix.events.size()));
    header.set_special_repeater_count(mix.special_repeaters);
    header.set_reschedule_count(static_cast<int>(mix.reschedules.size()));
    // One past the number of events: 30,000 events give 30,001.
    header.set_next_event_number(static_cast<std::int32_t>(mix.events.size()) + 1);
    if (!qv::platform::write_file_atomic(
            dir + "/CALEVENT.QV5", qv::encode_events_file(header, mix.events, mix.reschedules)))
        return fail("cannot write " + dir + "/CALEVENT.QV5");

    // The defaults follow the year of "--today", so the parameters and the dates of the mix belong
    // together.
    qv::SystemParameters parameters = qv::SystemParameters::defaults(false, options.today.year);
    // The same number went to the generator in the options, so the look-ahead a report reads from
    // this file matches the one the mix was made for.
    parameters.set_field(qv::Field::EarlyWarning, std::to_string(options.early_warning));
    if (!qv::write_parameter_file(dir + "/" + qv::kParameterFileName, parameters))
        return fail("cannot write the parameter file");

    std::ofstream(dir + "/events.rem") << mix.remind_script;
    return 0;
}
