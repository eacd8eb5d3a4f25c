// The events file read a buffer at a time: the outcomes of opening it are a
// load's, and the records come in file order, as the table holds them.
#include "events/events_file_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "events/events_table.h"
#include "platform/files.h"
#include "support/event_bytes.h"

namespace qv {
namespace {

using test::EventLayout;

std::string file_of(int events, int entries) {
    std::string bytes = test::header_bytes({.events = events, .reschedules = entries});
    for (int i = 0; i < events; ++i) bytes += test::event_bytes({.number = 1000 + i});
    for (int i = 0; i < entries; ++i) bytes += test::reschedule_bytes(5, 1000 + i);
    return bytes;
}

// Good, damaged, unconverted and garbage files: opened for reading, each
// gives what loading the table gives, with the same header.
TEST(EventsFileReader, OpensAsTheTableLoads) {
    test::ScratchDir dir;
    const std::string good = file_of(2, 1);
    std::vector<std::string> files = {"",
                                      good.substr(0, 40),
                                      good.substr(0, 71 + 86),
                                      good,
                                      good + "beyond",
                                      test::header_bytes({.events = 4, .version = 300}),
                                      test::header_bytes({.events = -3})};
    std::mt19937 random(5);
    for (int i = 0; i < 100; ++i) {
        std::string garbage = good.substr(0, random() % good.size());
        for (std::size_t at = 0; at < garbage.size(); at += 1 + random() % 7)
            garbage[at] = static_cast<char>(random());
        files.push_back(garbage);
    }
    const std::string path = dir.path("calevent.qv5");
    for (const std::string& bytes : files) {
        dir.write("calevent.qv5", bytes);
        EventsTable table;
        const LoadOutcome loaded = table.load(path, {});
        EventsFileReader reader;
        const LoadOutcome opened = reader.open(path);
        EXPECT_EQ(opened.status, loaded.status) << bytes.size();
        EXPECT_EQ(opened.problem, loaded.problem);
        EXPECT_EQ(reader.header(), table.header());
        if (opened.status != LoadStatus::Loaded) continue;
        EXPECT_EQ(
            std::vector<RescheduleRecord>(reader.reschedules().begin(), reader.reschedules().end()),
            std::vector<RescheduleRecord>(table.reschedules().begin(), table.reschedules().end()));
    }
    EventsFileReader reader;
    EXPECT_EQ(reader.open(dir.path("missing.qv5")).status, LoadStatus::NotFound);
    EXPECT_FALSE(reader.read_events([](std::span<EventRecord>, std::size_t) {}));
}

// More records than a buffer holds come in order, buffer after buffer, pass
// after pass, from the file as it was when opened.
TEST(EventsFileReader, RecordsComeInFileOrderEveryPass) {
    test::ScratchDir dir;
    dir.write("calevent.qv5", file_of(300, 3));
    EventsTable table;
    ASSERT_EQ(table.load(dir.path("calevent.qv5"), {}).status, LoadStatus::Loaded);
    EventsFileReader reader;
    ASSERT_EQ(reader.open(dir.path("calevent.qv5")).status, LoadStatus::Loaded);
    EXPECT_EQ(reader.event_count(), 300);
    EXPECT_EQ(reader.reschedules().size(), 3u);
    // A save after the opening replaces the file; the reader keeps the one it opened.
    const std::string replaced = file_of(1, 0);
    ASSERT_TRUE(
        platform::write_file_atomic(dir.path("calevent.qv5"), replaced.data(), replaced.size()));
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<EventRecord> read;
        std::size_t buffers = 0;
        EXPECT_TRUE(reader.read_events([&](std::span<EventRecord> records, std::size_t first) {
            EXPECT_EQ(first, read.size());
            read.insert(read.end(), records.begin(), records.end());
            ++buffers;
        }));
        ASSERT_EQ(read.size(), table.events().size());
        EXPECT_TRUE(std::equal(read.begin(), read.end(), table.events().begin()));
        EXPECT_GT(buffers, 1u);
    }
}

}  // namespace
}  // namespace qv
