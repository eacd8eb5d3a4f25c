/*
 * Reads a typed number in one pass without overflow, telling a missing number apart from a zero.
 */
#include "dates/leading_number.h"

namespace qv {

std::optional<int> leading_number(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t first_digit = at;
    int value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Up to 99,999,999 one more digit still fits below the limit; above that the value is set
        // to the limit and stays there for the remaining digits.
        value = value > (kLeadingNumberLimit - 9) / 10 ? kLeadingNumberLimit
                                                       : value * 10 + (text[at] - '0');
    }
    // A sign or blanks without a digit are no number.
    if (at == first_digit) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace qv
