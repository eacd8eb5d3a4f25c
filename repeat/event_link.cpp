/*
 * Tells what a stored link number refers to and clears links that refer to nothing. Both repair
 * functions rest on resolve_link, so they and its other callers agree on which links dangle.
 * Events are reached only through the lookup passed in.
 */
#include "repeat/event_link.h"

#include <limits>

namespace qv {
namespace {

inline constexpr std::size_t kDescriptionShown = 30;

// |link| when it can be an event number; INT32_MIN has no positive twin.
std::optional<std::int32_t> magnitude(std::int32_t link) {
    if (link == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    return link < 0 ? -link : link;
}

}  // namespace

ResolvedLink resolve_link(std::int32_t link, const EventLookup& find_event) {
    if (link == 0) return {};
    const std::optional<std::int32_t> number = magnitude(link);
    // An empty number equals no value, so INT32_MIN passes this test, skips the lookup and ends up
    // dangling.
    if (number == kEasterLink) return {LinkState::Easter, {}};
    std::optional<std::string> description;
    if (number && find_event) description = find_event(*number);
    if (!description) return {LinkState::Dangling, {}};
    std::string shown = description->substr(0, description->find('\0'));
    if (shown.size() > kDescriptionShown) shown.resize(kDescriptionShown);
    return {LinkState::Found, std::move(shown)};
}

EventLookup event_lookup(const EventsTable& table) {
    // The lookup keeps a reference, so the table must outlive it.
    return [&table](std::int32_t event_number) -> std::optional<std::string> {
        std::optional<LinkTarget> target = table.find_event_by_number(event_number, {});
        if (!target) return std::nullopt;
        return std::move(target->description);
    };
}

bool repair_dangling_link(std::int32_t& link, const EventLookup& find_event) {
    if (resolve_link(link, find_event).state != LinkState::Dangling) return false;
    link = 0;
    return true;
}

bool repair_dangling_link(EventRecord& record, const EventLookup& find_event) {
    std::int32_t link = record.link();
    if (!repair_dangling_link(link, find_event)) return false;
    record.set_link(link);
    return true;
}

std::int32_t directed_link(std::int32_t link, BeforeAfter direction) {
    const std::optional<std::int32_t> number = magnitude(link);
    if (!number || direction == BeforeAfter::None) return link;
    // The old sign is dropped first: 12 and -12 both become -12 for Before. INT32_MIN was returned
    // unchanged above, as negating it would overflow.
    return direction == BeforeAfter::Before ? -*number : *number;
}

}  // namespace qv
