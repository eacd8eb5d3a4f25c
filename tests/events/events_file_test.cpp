/*
 * Turns the bytes of an events file into a DecodedEventsFile and back, and checks what comes out.
 * Decoding sorts its input into Ok, Unconverted or Damaged, and the records are indexed only once
 * Ok is established. The layout behind the sizes used here is a 71-byte header, then 86 bytes for
 * an event and 30 for a reschedule entry.
 */
#include "events/events_file.h"

#include <gtest/gtest.h>

#include <random>

#include "support/event_bytes.h"

namespace qv {
namespace {

using test::event_bytes;
using test::header_bytes;
using test::reschedule_bytes;

DecodedEventsFile decode(const std::string& bytes) {
    return decode_events_file({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string encode(const DecodedEventsFile& file) {
    const auto bytes = encode_events_file(file.header, file.events, file.reschedules);
    return {bytes.begin(), bytes.end()};
}

const std::string kTwoEventsOneEntry =
    header_bytes(
        {.events = 2, .special = 1, .reschedules = 1, .next_event_number = 1002, .text = "Home "}) +
    event_bytes({.type = 1, .date = "03/01/26", .number = 1000}) +
    event_bytes({.type = 2, .date = "04/01/26", .number = 1001}) + reschedule_bytes(5, 1001);

TEST(EventsFile, ReadsAndWritesTheSameBytes) {
    const auto file = decode(kTwoEventsOneEntry);
    ASSERT_EQ(file.status, DecodeStatus::Ok);
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[1].event_number(), 1001);
    ASSERT_EQ(file.reschedules.size(), 1u);
    EXPECT_EQ(file.reschedules[0].event_number(), 1001);
    EXPECT_EQ(encode(file), kTwoEventsOneEntry);
}

TEST(EventsFile, EmptyFileIsItsHeaderAlone) {
    const auto bytes = encode_events_file(EventsFileHeader::empty(), {}, {});
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), header_bytes({.next_event_number = 1}));
    EXPECT_EQ(bytes.size(), 71u);
    EXPECT_EQ(decode(header_bytes({})).status, DecodeStatus::Ok);
}

TEST(EventsFile, BytesBeyondTheRecordsAreNotData) {
    // The counts in the header decide where the data ends, so the eight added bytes are neither an
    // error nor written back.
    const auto file = decode(kTwoEventsOneEntry + "trailing");
    ASSERT_EQ(file.status, DecodeStatus::Ok);
    EXPECT_EQ(encode(file), kTwoEventsOneEntry);
}

TEST(EventsFile, OtherVersionsNeedConversion) {
    // The header claims three events and none follow, yet the result is Unconverted: the version
    // is judged before the counts are held against the size.
    const std::string old = header_bytes({.events = 3, .version = 430});
    const auto file = decode(old);
    EXPECT_EQ(file.status, DecodeStatus::Unconverted);
    EXPECT_EQ(header_words_text(file.header), "3*0*0*0*430*");
}

TEST(EventsFile, DamagedFilesAreRecognised) {
    const std::string good = kTwoEventsOneEntry;
    const std::string cases[] = {
        "",
        good.substr(0, 70),
        good.substr(0, 71 + 86),          // an event missing
        good.substr(0, good.size() - 1),  // the reschedule entry cut short
        header_bytes({.events = -1}),     // count word below 32
        header_bytes({.reschedules = -5}),
        header_bytes({.events = 32767 - 32}),  // far more than the file holds
    };
    for (const std::string& bytes : cases) {
        const auto file = decode(bytes);
        EXPECT_EQ(file.status, DecodeStatus::Damaged) << bytes.size();
        EXPECT_FALSE(file.problem.empty());
        EXPECT_TRUE(file.events.empty());
    }
}

TEST(EventsFile, GarbageNeverReadsBeyondTheBytes) {
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 600, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        // Two random bytes at offset 8, the version word, would rarely let a file through, so
        // every second round with at least ten bytes puts 500 there to get as far as the counts.
        if (bytes.size() >= 10 && round % 2 == 0) bytes.replace(8, 2, test::le16(500));
        const auto file = decode(bytes);
        if (file.status != DecodeStatus::Ok) continue;
        // The records returned must fit in the bytes given, header included.
        EXPECT_LE(71 + 86 * file.events.size() + 30 * file.reschedules.size(), bytes.size());
    }
}

}  // namespace
}  // namespace qv
