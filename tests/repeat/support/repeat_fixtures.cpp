/*
 * Builds the repeat blocks, code texts and event lookups that the repeat tests share.
 */
#include "support/repeat_fixtures.h"

namespace qv::test {

// Fewer than eight codes leave the remaining bytes neutral, and extra ones are ignored.
RepeatBlock block_of(std::string_view codes) {
    RepeatBlock block = RepeatBlock::neutral();
    for (std::size_t i = 0; i < codes.size() && i < kRepeatCodesSize; ++i)
        block.bytes()[i] = static_cast<std::uint8_t>(codes[i]);
    return block;
}

std::string codes_text(const RepeatCodes& codes) { return std::string(codes.begin(), codes.end()); }

// The returned function owns the table, so it may outlive the caller's map.
EventLookup lookup_of(std::map<std::int32_t, std::string> events) {
    return [events = std::move(events)](std::int32_t number) -> std::optional<std::string> {
        const auto found = events.find(number);
        if (found == events.end()) return std::nullopt;
        return found->second;
    };
}

}  // namespace qv::test
