/*
 * Checks how an event's link number is read: resolved to a state and a description, cleared when
 * its event is missing, and given the sign that fits a before or after word. The magnitude of a
 * link picks the event and the sign gives the direction, so 12 and -12 resolve alike. The first
 * two tests share a small in-memory lookup holding numbers 12 to 14, while the last creates an
 * events file, loads it and builds its lookup on that table.
 */
#include "repeat/event_link.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/repeat_fixtures.h"

namespace qv {
namespace {

// The explicit length 7 keeps the NUL and the two bytes after it. Built from the bare literal, the
// string would already end at "Club" and the cut at the NUL would go untested.
const EventLookup kEvents = test::lookup_of(
    {{12, "Dentist"}, {13, std::string("Club\0xx", 7)}, {14, std::string(40, 'a')}});

TEST(ResolveLink, StatesAndDescriptions) {
    struct Case {
        std::int32_t link;
        LinkState state;
        std::string description;
    };
    const Case cases[] = {
        {0, LinkState::None, ""},
        {kEasterLink, LinkState::Easter, ""},
        {-kEasterLink, LinkState::Easter, ""},
        {12, LinkState::Found, "Dentist"},
        {-12, LinkState::Found, "Dentist"},
        {13, LinkState::Found, "Club"},                // up to the NUL
        {14, LinkState::Found, std::string(30, 'a')},  // the first 30 characters
        {99, LinkState::Dangling, ""},
        {INT32_MIN, LinkState::Dangling, ""},
    };
    for (const Case& c : cases) {
        const ResolvedLink resolved = resolve_link(c.link, kEvents);
        EXPECT_EQ(resolved.state, c.state) << c.link;
        EXPECT_EQ(resolved.description, c.description) << c.link;
    }
}

TEST(RepairDanglingLink, OnlyAMissingEventIsCleared) {
    struct Case {
        std::int32_t link, repaired_link;
        bool repaired;
    };
    // A cleared link becomes 0, whichever sign it had. A link that stays must keep its sign too,
    // as -12 does, or the event would change sides.
    for (const Case c : {Case{-99, 0, true}, Case{99, 0, true}, Case{-12, -12, false},
                         Case{-kEasterLink, -kEasterLink, false}, Case{0, 0, false}}) {
        EventRecord record;
        record.set_link(c.link);
        EXPECT_EQ(repair_dangling_link(record, kEvents), c.repaired) << c.link;
        EXPECT_EQ(record.link(), c.repaired_link) << c.link;
    }
}

TEST(DirectedLink, FollowsTheWord) {
    EXPECT_EQ(directed_link(12, BeforeAfter::Before), -12);
    EXPECT_EQ(directed_link(-12, BeforeAfter::Before), -12);
    EXPECT_EQ(directed_link(-12, BeforeAfter::After), 12);
    EXPECT_EQ(directed_link(kEasterLink, BeforeAfter::Before), -kEasterLink);
    EXPECT_EQ(directed_link(0, BeforeAfter::Before), 0);
    EXPECT_EQ(directed_link(-12, BeforeAfter::None), -12);
    // The negation of INT32_MIN does not fit in 32 bits, so the value comes back unchanged.
    EXPECT_EQ(directed_link(INT32_MIN, BeforeAfter::After), INT32_MIN);
}

TEST(EventLookupInTable, FindsEventsByNumber) {
    const std::filesystem::path dir = std::filesystem::path(QV_BINARY_DIR) / "repeat_link_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "calevent.qv5").string();
    ASSERT_EQ(create_empty_events_file(path).status, SaveStatus::Written);
    EventsTable table;
    ASSERT_EQ(table.load(path, {}).status, LoadStatus::Loaded);
    EventRecord record;
    record.set_type(EventType::NonRepeating);
    record.set_event_number(7);
    record.set_description("Dentist");
    ASSERT_TRUE(table.append(record));

    const EventLookup lookup = event_lookup(table);
    EXPECT_EQ(lookup(7), "Dentist" + std::string(23, ' '));  // 30 of the 32 blank-padded
    EXPECT_EQ(lookup(8), std::nullopt);
    EXPECT_EQ(resolve_link(-7, lookup).state, LinkState::Found);
}

}  // namespace
}  // namespace qv
