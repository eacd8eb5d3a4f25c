// The link of a repeating event to another one: 0 none, +n after the event
// numbered n, -n before it; +7777777 and -7777777 stand for Easter, which is
// always there. A link to a number that no event carries is dangling; it is
// repaired by setting it to 0, after which the record's count and unit apply
// without a reference.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "events/events_table.h"
#include "events/records.h"

namespace qv {

// Finds an event by its number (always positive here) and gives its
// description, or nothing when no event carries the number.
using EventLookup = std::function<std::optional<std::string>(std::int32_t event_number)>;

enum class BeforeAfter : std::uint8_t { None = 0, Before = 1, After = 2 };

enum class LinkState : std::uint8_t { None, Easter, Found, Dangling };

struct ResolvedLink {
    LinkState state = LinkState::None;
    // The referenced event's description (the first 30 characters, up to a
    // NUL); empty for Easter and when there is no event.
    std::string description;
};

// Resolves a link; the lookup is asked only for real event numbers.
ResolvedLink resolve_link(std::int32_t link, const EventLookup& find_event);

// Looks events up in the events table.
EventLookup event_lookup(const EventsTable& table);

// Sets a dangling link to 0 and tells whether it did; other links stay. The
// record screens show "Problem!" when it did.
bool repair_dangling_link(std::int32_t& link, const EventLookup& find_event);
bool repair_dangling_link(EventRecord& record, const EventLookup& find_event);

// The link pointing the way a before/after word says: before is negative,
// after positive; 0 stays 0.
std::int32_t directed_link(std::int32_t link, BeforeAfter direction);

}  // namespace qv
