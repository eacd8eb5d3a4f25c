// The decimal number at the start of a text, read the way typed fields are
// read: blanks skipped, an optional sign, then digits up to the first other
// character. Values too large for any date or time stop growing at
// kLeadingNumberLimit, so that later checks fail instead of overflowing.
#pragma once

#include <optional>
#include <string_view>

namespace qv {

inline constexpr int kLeadingNumberLimit = 999'999'999;

// The number at the start of text; nothing when no digit follows the blanks
// and the sign.
std::optional<int> leading_number(std::string_view text);

}  // namespace qv
