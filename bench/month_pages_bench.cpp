// Twelve monthly calendar pages on events files of 1,000 to 30,000 events:
// one gathering per printed day, the fitting of its box and the page bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

#include "bench/events_mix.h"
#include "events/events_file.h"
#include "pages/month_calendar.h"
#include "platform/files.h"

namespace {

struct LoadedMix {
    qv::SystemParameters parameters = qv::SystemParameters::defaults(false, 2026);
    qv::EventsTable table;
};

LoadedMix& mix_of(int count) {
    // The library may call a benchmark function several times while it settles the number of
    // iterations; the static map keeps those calls from generating and loading the same size
    // again.
    static std::map<int, std::unique_ptr<LoadedMix>> mixes;
    auto& slot = mixes[count];
    if (slot) return *slot;
    slot = std::make_unique<LoadedMix>();
    qv::bench::MixOptions options;
    options.count = count;
    const qv::bench::GeneratedEvents mix = qv::bench::generate_events(options);
    qv::EventsFileHeader header = qv::EventsFileHeader::empty();
    header.set_event_count(static_cast<int>(mix.events.size()));
    header.set_special_repeater_count(mix.special_repeaters);
    header.set_reschedule_count(static_cast<int>(mix.reschedules.size()));
    // The name differs from the one the gathering benchmark uses, so the two programs do not
    // overwrite each other's file when run side by side.
    const std::string path = std::filesystem::temp_directory_path() /
                             ("qv-bench-pages-" + std::to_string(count) + ".QV5");
    qv::platform::write_file_atomic(path,
                                    qv::encode_events_file(header, mix.events, mix.reschedules));
    qv::EventsTableOptions table_options;
    table_options.century = qv::bench::kCentury;
    slot->table.load(path, table_options);
    std::filesystem::remove(path);
    return *slot;
}

// The geometry and strings of a 9-pin dot-matrix driver.
qv::PrintDriver dot_matrix_driver() {
    qv::PrintDriver d;
    d.set_box_height(13);
    d.set_normal_width(78);
    d.set_compressed_width(127);
    // Eight stops, 11 columns apart: 0, 11, 22 and so on up to 77, the last column of the normal
    // width of 78. They bound seven columns.
    for (int i = 0; i < 8; ++i) d.set_tab_position(i, static_cast<std::int16_t>(11 * i));
    d.set_tab_logic(qv::TabLogic::DotMatrix);
    d.set_box_chars(qv::kNormalBoxChars);
    d.set_string(qv::DriverString::InitString1, "\x1b@");
    d.set_string(qv::DriverString::CompressedPrint, "\x0f");
    d.set_string(qv::DriverString::UnCompressed, "\x12");
    d.set_string(qv::DriverString::DoubleWidth, "\x1bW1");
    d.set_string(qv::DriverString::UndoDoubleWidth, "\x1bW0");
    d.set_string(qv::DriverString::FormFeed, "\x0c");
    // The literal is split because D is a hexadecimal digit: written as one, the escape would
    // swallow it. The W in the strings above is not such a digit and needs no split.
    d.set_string(qv::DriverString::TabAdvance,
                 "\x1b"
                 "D");
    return d;
}

// Leaves the DayFit untouched, so an overfull day goes on as it was laid out and the run never
// stops for an answer.
class Accept final : public qv::OverfullDayPrompt {
  public:
    void too_many_events(const qv::Date&, qv::DayFit&) override {}
};

// Overrides nothing; the printer requires an observer, and the base class's own behaviour is
// enough here.
class Quiet final : public qv::MonthPrintObserver {};

void BM_TwelveMonthPages(benchmark::State& state) {
    LoadedMix& mix = mix_of(static_cast<int>(state.range(0)));
    const qv::MonthCalendarSettings settings =
        qv::month_calendar_settings(mix.parameters, mix.table.file_text());
    // The printer asks for its days through GatheredDays, which rests on this one GatherDay. All
    // of it is set up before the loop, so only the printing of pages is timed.
    qv::GatherDay gather(mix.table, mix.parameters);
    qv::GatherPrompts quiet;
    qv::GatheredDays days(gather, quiet);
    Accept accept;
    Quiet progress;
    qv::MonthCalendarPrinter printer(dot_matrix_driver(), settings, days, accept, progress);
    qv::platform::ByteCollector out;
    for (auto _ : state) {
        // Without this, each round would add its pages behind those of the last, and the byte
        // counter would grow with the number of iterations.
        out.bytes.clear();
        for (int month = 1; month <= 12; ++month) printer.print_month(month, 2026, out);
        benchmark::DoNotOptimize(out.bytes.data());
    }
    // The collector holds the last round only, so this is the size of one year's twelve pages.
    state.counters["bytes"] = static_cast<double>(out.bytes.size());
}

}  // namespace

BENCHMARK(BM_TwelveMonthPages)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
