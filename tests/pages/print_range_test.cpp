#include "pages/print_range.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

RangeContext context_1995(Language language = Language::English) {
    return RangeContext{1900, 1995, date_names(language)};
}

TEST(ParsePrintRange, ReadsEveryFormOfTheDialog) {
    const struct {
        const char* text;
        PrintRange range;
    } cases[] = {
        {"3", {3, 1995, 3, 1995}},
        {"12", {12, 1995, 12, 1995}},
        {"Mar95-Jun95", {3, 1995, 6, 1995}},
        {"3/95-6/95", {3, 1995, 6, 1995}},
        {"MAR 1995 - 6/95", {3, 1995, 6, 1995}},
        {"nov95-feb96", {11, 1995, 2, 1996}},
        {"12/95-3/96", {12, 1995, 3, 1996}},
        {"*", {1, 1995, 12, 1995}},
        {"*96", {1, 1996, 12, 1996}},
        {"*1996", {1, 1996, 12, 1996}},
        {"0396", {3, 1996, 3, 1996}},
        {"1295", {12, 1995, 12, 1995}},
        {"011995", {1, 1995, 1, 1995}},
        {"195", {1, 1995, 1, 1995}},
        {"105", {1, 1905, 1, 1905}},
        {"Jan95", {1, 1995, 1, 1995}},
        {"Jan 1995", {1, 1995, 1, 1995}},
        {"mar1996", {3, 1996, 3, 1996}},
        {"3/1931", {3, 1931, 3, 1931}},                        // four digits: no century added
        {"Mar95-Jun95         trailing", {3, 1995, 6, 1995}},  // only 20 characters count
        {"3        ", {3, 1995, 3, 1995}},                     // the field's padding
        // Without years: the current year.
        {"Jan", {1, 1995, 1, 1995}},
        {"3-6", {3, 1995, 6, 1995}},
        {"Mar-Jun", {3, 1995, 6, 1995}},
    };
    for (const auto& c : cases) {
        const RangeResult result = parse_print_range(c.text, context_1995());
        EXPECT_TRUE(result.valid()) << c.text;
        EXPECT_EQ(result.range, c.range) << c.text;
        EXPECT_FALSE(result.bell) << c.text;
    }
}

TEST(ParsePrintRange, RefusesRangesThatEndBeforeTheyStartAndBadMonths) {
    const struct {
        const char* text;
        bool bell;
    } cases[] = {
        {"12-3", false},  // a two-character part is no month
        {"5-3", false},   // the same year: March before May
        {"mar96-2/96", false}, {"nov96-feb95", false}, {"13/95", false}, {"0", false}, {"x", false},
        {"", false},           {"07", true},       // one-digit months are typed as one character
        {"abc", true},         {"*99999", false},  // no such year to print
        {"Foo95", false},
    };
    for (const auto& c : cases) {
        const RangeResult result = parse_print_range(c.text, context_1995());
        EXPECT_EQ(result.code, kRangeInvalid) << c.text;
        EXPECT_EQ(result.bell, c.bell) << c.text;
    }
}

// The dialog offers the month's name as its default text; the parser must take it.
TEST(ParsePrintRange, TakesTheMonthNamesTheDialogShows) {
    const struct {
        Language language;
        const char* text;
        int month;
    } cases[] = {
        {Language::German, "Okt95", 10},   {Language::German, "OCK95", 10},
        {Language::German, "M\x84r95", 3}, {Language::German, "M\x8eR95", 3},
        {Language::German, "Dez95", 12},   {Language::French, "Aou95", 8},
        {Language::French, "A\x93u95", 8}, {Language::French, "F\x82v95", 0},
        {Language::Spanish, "Ene95", 1},   {Language::Spanish, "ago95", 8},
        {Language::French, "Jui95", 0},  // Juin or Juillet: neither
    };
    for (const auto& c : cases) {
        const RangeResult result = parse_print_range(c.text, context_1995(c.language));
        if (c.month == 0) {
            EXPECT_FALSE(result.valid()) << c.text;
            continue;
        }
        EXPECT_TRUE(result.valid()) << c.text;
        EXPECT_EQ(result.range, (PrintRange{c.month, 1995, c.month, 1995})) << c.text;
    }
}

TEST(ParsePrintRange, TwoDigitYearsTakeTheCentury) {
    const RangeContext context{2000, 2026, date_names(Language::English)};
    EXPECT_EQ(parse_print_range("Dec26-Jan27", context).range, (PrintRange{12, 2026, 1, 2027}));
    EXPECT_EQ(parse_print_range("*", context).range, (PrintRange{1, 2026, 12, 2026}));
    EXPECT_EQ(parse_print_range("2/1992", context).range, (PrintRange{2, 1992, 2, 1992}));
    // A 1900 file in 2026: the current year is still 2026, not 126.
    const RangeContext old_file{1900, 2026, date_names(Language::English)};
    EXPECT_EQ(parse_print_range("5", old_file).range, (PrintRange{5, 2026, 5, 2026}));
    EXPECT_EQ(parse_print_range("Jan2026", old_file).range, (PrintRange{1, 2026, 1, 2026}));
}

// Every year of a range lies in the Current Century or in the century of
// today, where the dialog's own text starts; others are refused as other bad
// ranges are ("*28" typed over "Jan28" leaves "*2828").
TEST(ParsePrintRange, YearsOutsideTheCurrentCenturyAreRefused) {
    const RangeContext in_2026{2000, 2026, date_names(Language::English)};
    const RangeContext old_file{1900, 2026, date_names(Language::English)};
    const struct {
        const RangeContext& context;
        const char* text;
        bool valid;
    } cases[] = {
        {in_2026, "*2828", false},
        {in_2026, "*28", true},
        {in_2026, "*2099", true},
        {in_2026, "*2100", false},
        {in_2026, "*1999", false},
        {in_2026, "3/2031", true},
        {in_2026, "nov99-feb00", false},
        {in_2026, "Dec2099-Jan2100", false},
        {in_2026, "Jan2828", false},
        {in_2026, "0", false},
        {old_file, "*1995", true},
        {old_file, "*2026", true},
        {old_file, "*2100", false},
        {old_file, "*1899", false},
        {old_file, "Dec1999-Jan2000", true},
        {context_1995(), "3/2031", false},
        {context_1995(), "*0", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_print_range(c.text, c.context).valid(), c.valid)
            << c.text << " in " << c.context.century;
    }
}

TEST(PrintRange, CountsTheMonthsAcrossYears) {
    EXPECT_EQ((PrintRange{11, 1995, 2, 1996}).months(), 4);
    EXPECT_EQ((PrintRange{1, 1995, 12, 1995}).months(), 12);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The dialog's default text names the month so that the reader takes it back.
TEST(DefaultRangeText, NamesTheStepperMonthAsTheReaderTakesIt) {
    const struct {
        Language language;
        int month, year, century;
        const char* text;
    } cases[] = {
        {Language::English, 1, 1995, 1900, "Jan95"},   {Language::German, 10, 2026, 2000, "Okt26"},
        {Language::German, 3, 2026, 2000, "M\x84r26"}, {Language::French, 8, 2026, 2000, "Aou26"},
        {Language::French, 6, 2026, 2000, "Jun26"},    {Language::French, 7, 2026, 2000, "Jul26"},
        {Language::English, 1, 2026, 1900, "Jan2026"},  // outside the century: the full year
    };
    for (const auto& c : cases) {
        const DateNames names = date_names(c.language);
        const std::string text = default_range_text(c.month, c.year, c.century, names);
        EXPECT_EQ(text, c.text);
        const RangeResult read = parse_print_range(text, RangeContext{c.century, c.year, names});
        EXPECT_EQ(read.range, (PrintRange{c.month, c.year, c.month, c.year})) << text;
    }
}

}  // namespace
}  // namespace qv
