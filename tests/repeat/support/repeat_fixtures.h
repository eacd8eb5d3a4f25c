// Small fixtures shared by the repeat tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "events/repeat_block.h"
#include "repeat/event_link.h"
#include "repeat/phrase_parser.h"

namespace qv::test {

// A neutral repeat block with its first eight bytes replaced ("d 014000").
RepeatBlock block_of(std::string_view codes);

// The eight codes as text, for comparing with "d 014000".
std::string codes_text(const RepeatCodes& codes);

// Looks numbers up in a fixed table of descriptions.
EventLookup lookup_of(std::map<std::int32_t, std::string> events);

}  // namespace qv::test
