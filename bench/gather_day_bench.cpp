// GatherDay per day on events files of 1,000 to 30,000 events: the today
// report's gathering (with the 99-day look-ahead), a monthly calendar's
// (no look-ahead), and the whole report text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "bench/events_mix.h"
#include "days/today_report.h"
#include "events/events_file.h"
#include "platform/files.h"

namespace {

// GatherDay is built from both members. The defaults are those for 2026, the year day_of walks
// through.
struct LoadedMix {
    qv::SystemParameters parameters = qv::SystemParameters::defaults(false, 2026);
    qv::EventsTable table;
};

// One table per size, loaded from a file as the program loads it.
LoadedMix& mix_of(int count) {
    // The map is static, so each size is generated and loaded on its first request only; later
    // benchmarks of the same size share the table, and the returned reference stays valid as other
    // sizes are added.
    static std::map<int, std::unique_ptr<LoadedMix>> mixes;
    auto& slot = mixes[count];
    // operator[] inserts a null pointer for a new count, so a null slot means this size still has
    // to be built.
    if (slot) return *slot;
    slot = std::make_unique<LoadedMix>();
    qv::bench::MixOptions options;
    options.count = count;
    const qv::bench::GeneratedEvents mix = qv::bench::generate_events(options);
    qv::EventsFileHeader header = qv::EventsFileHeader::empty();
    // The three counts come from the generated mix, so the header agrees with the records encoded
    // after it.
    header.set_event_count(static_cast<int>(mix.events.size()));
    header.set_special_repeater_count(mix.special_repeaters);
    header.set_reschedule_count(static_cast<int>(mix.reschedules.size()));
    const std::string path =
        std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(count) + ".QV5");
    qv::platform::write_file_atomic(path,
                                    qv::encode_events_file(header, mix.events, mix.reschedules));
    qv::EventsTableOptions table_options;
    table_options.century = qv::bench::kCentury;
    slot->table.load(path, table_options);
    // The file serves the load alone; the benchmarks work on the table in memory.
    std::filesystem::remove(path);
    return *slot;
}

// The days of 2026 in turn.
qv::Date day_of(std::int64_t iteration) {
    // Iteration 0 gives January 1, 364 gives December 31 and 365 starts again at January 1.
    return qv::from_day_number(qv::to_day_number(qv::Date{1, 1, 2026}) +
                               static_cast<qv::JulianDay>(iteration % 365));
}

void BM_GatherDayForTheReport(benchmark::State& state) {
    LoadedMix& mix = mix_of(static_cast<int>(state.range(0)));
    // Built outside the timed loop, so the figures cover the gathering and not the construction.
    qv::GatherDay gather(mix.table, mix.parameters);
    qv::GatherPrompts quiet;
    std::int64_t i = 0;
    for (auto _ : state) {
        gather.gather(day_of(i++), qv::GatherMode::TextReport, qv::LookAhead::within(99), quiet);
        benchmark::DoNotOptimize(gather.upcoming_list().size());
    }
    // An item is one event of the file: 200 iterations on 1,000 events count as 200,000 items,
    // which lets the rates of different sizes be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GatherDayForAMonthlyCalendar(benchmark::State& state) {
    LoadedMix& mix = mix_of(static_cast<int>(state.range(0)));
    qv::GatherDay gather(mix.table, mix.parameters);
    qv::GatherPrompts quiet;
    std::int64_t i = 0;
    for (auto _ : state) {
        gather.gather(day_of(i++), qv::GatherMode::MonthlyCalendar, qv::LookAhead::none(), quiet);
        benchmark::DoNotOptimize(gather.day_lines().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TodayReportText(benchmark::State& state) {
    LoadedMix& mix = mix_of(static_cast<int>(state.range(0)));
    qv::GatherDay gather(mix.table, mix.parameters);
    qv::GatherPrompts quiet;
    std::int64_t i = 0;
    for (auto _ : state) {
        // Text and gathering are timed together, and no item count is set, so the result reads as
        // time per report.
        benchmark::DoNotOptimize(qv::today_report_text(gather, day_of(i++), mix.parameters, quiet));
    }
}

// Apply calls this for each registration; each count becomes the state.range(0) that the benchmark
// passes to mix_of.
void sizes(benchmark::internal::Benchmark* b) {
    for (const int count : {1000, 3000, 10000, 30000}) b->Arg(count);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_GatherDayForTheReport)->Apply(sizes);
BENCHMARK(BM_GatherDayForAMonthlyCalendar)->Apply(sizes);
BENCHMARK(BM_TodayReportText)->Apply(sizes);
BENCHMARK_MAIN();
