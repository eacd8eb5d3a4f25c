/*
 * Checks the contents and geometry of the repeat windows without drawing them. Each builder
 * returns a layout holding a frame, a title and texts placed by row and column inside the frame,
 * and the tests look texts up by position or measure them against the interior. The last test
 * covers the message for a phrase with too many words.
 */
#include "repeat/phrase_windows.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Matches only the exact starting cell. The marker keeps a missing text distinct from an empty
// one.
std::string text_at(const WindowLayout& layout, int row, int column) {
    for (const PlacedText& placed : layout.texts)
        if (placed.row == row && placed.column == column) return placed.text;
    return "<none>";
}

TEST(AcceptableWordsWindow, EnglishLayout) {
    const WindowLayout layout =
        acceptable_words_window("fooly", repeat_vocabulary(Language::English));
    EXPECT_EQ(layout.title, "Acceptable words");
    EXPECT_EQ((std::array{layout.top, layout.left, layout.bottom, layout.right}),
              (std::array{8, 10, 21, 70}));
    struct Expected {
        int row, column;
        std::string_view text;
    };
    // Words are cut to seven characters and fill four columns, 15 apart, from row 2. September is
    // entry 23 counting from 0, so it lands on row 2 + 23 / 4 = 7, in the last column. Connector
    // words start on row 9.
    const Expected expected[] = {
        {0, 0, "I do not understand: fooly"},
        {1, 0, "These words may be used to define a repeating interval"},
        {2, 0, "days"},
        {2, 15, "workday"},
        {2, 30, "daily"},
        {2, 45, "weekly"},
        {3, 0, "month"},
        {3, 45, "fortnig"},
        {4, 0, "Monday"},
        {5, 15, "Saturda"},
        {5, 30, "Sunday"},
        {5, 45, "January"},
        {7, 45, "Septemb"},
        {8, 45, "easter"},
        {9, 0, "every"},
        {9, 15, "of "},
        {9, 30, "the"},
        {9, 45, "in"},
        {11, 0, "Press any key to continue"},
    };
    for (const Expected& e : expected) EXPECT_EQ(text_at(layout, e.row, e.column), e.text);
    EXPECT_EQ(layout.texts.size(), 2u + kRecognitionEntries + kConnectorWords + 1u);
}

TEST(AcceptableWordsWindow, EveryLanguageFitsTheInterior) {
    for (const Language language :
         {Language::English, Language::French, Language::Spanish, Language::German}) {
        const WindowLayout layout = acceptable_words_window("abcdefg", repeat_vocabulary(language));
        // The frame takes one cell on each side: 21 - 8 - 1 gives 12 rows and 70 - 10 - 1 gives 59
        // columns.
        const int rows = layout.bottom - layout.top - 1, columns = layout.right - layout.left - 1;
        for (const PlacedText& placed : layout.texts) {
            EXPECT_LT(placed.row, rows) << placed.text;
            EXPECT_LE(placed.column + static_cast<int>(placed.text.size()), columns) << placed.text;
        }
    }
}

TEST(ShowRecordsWindow, GrowsWithTheEventsUpToTen) {
    struct Case {
        int shown, bottom, footer_row;
    };
    // Both the bottom edge and the footer grow by one row per event and stop at ten, so 250 events
    // give the same window as 10.
    for (const Case c : {Case{0, 7, 0}, Case{3, 10, 3}, Case{10, 17, 10}, Case{250, 17, 10}}) {
        const WindowLayout layout = show_records_window(c.shown);
        EXPECT_EQ(layout.title, "Show records");
        EXPECT_EQ(layout.top, 5);
        EXPECT_EQ(layout.left, 15);
        EXPECT_EQ(layout.right, 65);
        EXPECT_EQ(layout.bottom, c.bottom) << c.shown;
        ASSERT_EQ(layout.texts.size(), 1u);
        EXPECT_EQ(layout.texts[0], (PlacedText{c.footer_row, 0, "Select an event"}));
    }
}

TEST(TooManyEntries, QuotesTheWholePhrase) {
    // Trailing blanks go, but the seventh word stays in the quotation.
    EXPECT_EQ(too_many_entries_text("a b c d e f g   "), "Too many entries\n **a b c d e f g** ");
}

}  // namespace
}  // namespace qv
