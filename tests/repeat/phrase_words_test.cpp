/*
 * Checks how a typed phrase is cut into words at blanks, commas and hyphens, with a flag for a
 * hyphen and one for too many words. Words keep seven characters, and at most six are returned.
 */
#include "repeat/phrase_words.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Words = std::vector<std::string>;

TEST(SplitPhrase, SeparatorsWordLengthAndLimit) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        Words words;
        bool range;
        bool too_many;
    };
    // Even an empty phrase yields one empty word. After six words a trailing blank is harmless,
    // but a comma opens a seventh and sets too_many. The hyphen in "g-h" still sets range although
    // it lies past the limit.
    const Case cases[] = {
        {"", {""}, false, false},
        {"   ", {""}, false, false},
        {"mon, wed,fri", {"mon", "wed", "fri"}, false, false},
        {"every  ,- 2", {"every", "2"}, true, false},  // a run of separators is one
        {" mon", {"", "mon"}, false, false},           // a leading separator opens an empty word
        {"mon,", {"mon", ""}, false, false},
        {"mon   ", {"mon"}, false, false},  // trailing blanks are dropped first
        {"monday-friday", {"monday", "friday"}, true, false},
        {"fortnightly", {"fortnig"}, false, false},
        {"a b c d e f", {"a", "b", "c", "d", "e", "f"}, false, false},
        {"a b c d e f ", {"a", "b", "c", "d", "e", "f"}, false, false},
        {"a b c d e f g-h", {"a", "b", "c", "d", "e", "f"}, true, true},
        {"a b c d e f,", {"a", "b", "c", "d", "e", "f"}, false, true},
        {"ab\0cd ef"s, {"ab"}, false, false},  // the text ends at a NUL
    };
    for (const Case& c : cases) {
        const PhraseWords split = split_phrase(c.text);
        EXPECT_EQ(split.words, c.words) << '"' << c.text << '"';
        EXPECT_EQ(split.range, c.range) << '"' << c.text << '"';
        EXPECT_EQ(split.too_many, c.too_many) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace qv
