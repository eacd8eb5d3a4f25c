/*
 * Checks that a number at the start of a text is read past leading white space, ignoring what
 * follows it.
 */
#include "dates/leading_number.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A sign must touch its digits, and a number too large is held at kLeadingNumberLimit instead of
// overflowing.
TEST(LeadingNumber, ReadsLikeATypedField) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},
        {"  12x", 12},
        {"\t5", 5},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"x12", std::nullopt},
        {"- 5", std::nullopt},
        {"99999999999999999999", kLeadingNumberLimit},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(leading_number(text), value) << text;
}

}  // namespace
}  // namespace qv
