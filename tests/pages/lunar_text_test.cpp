#include "pages/lunar_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

MonthMoons moons(std::array<int, 2> new_days, std::array<int, 2> full_days) {
    const auto phase = [](std::array<int, 2> days) {
        return PhaseDays{days, (days[0] != 0) + (days[1] != 0)};
    };
    return {phase(new_days), phase(full_days)};
}

TEST(LunarRowText, OneFormPerMixOfPhases) {
    const struct {
        YearMonth month;
        MonthMoons moons;
        const char* row;
    } cases[] = {
        {{3, 2026}, moons({19, 0}, {3, 0}), "03 2026        19           3"},
        {{1, 2014}, moons({1, 30}, {16, 0}), "01 2014        01, 30       16"},
        {{1, 1999}, moons({17, 0}, {2, 31}), "01 1999        17           2, 31"},
        {{2, 1999}, moons({16, 0}, {0, 0}), "02 1999        16           0"},
        {{2, 2014}, moons({0, 0}, {14, 0}), "02 2014        00           14"},
        {{12, 900}, moons({5, 0}, {20, 0}), "12 0900        05           20"},
        {{1, 2000}, moons({1, 30}, {2, 31}), ""},  // cannot occur: prints nothing
    };
    for (const auto& c : cases) EXPECT_EQ(lunar_row_text(c.month, c.moons), c.row);
}

TEST(LunarRowText, RowsFitTheWindow) {
    constexpr std::size_t interior = LunarWindow::kRight - LunarWindow::kLeft - 1;
    EXPECT_LE(lunar_row_text({12, 2026}, moons({1, 31}, {16, 0})).size(), interior);
    EXPECT_LE(lunar_row_text({12, 2026}, moons({16, 0}, {1, 31})).size(), interior);
    EXPECT_LE(LunarWindow::kKeys.size(), interior);
}

TEST(AddMonths, CrossesYearsBothWays) {
    const struct {
        YearMonth from;
        int months;
        YearMonth to;
    } cases[] = {
        {{3, 2026}, 8, {11, 2026}},   {{5, 2026}, 8, {1, 2027}},   {{3, 2026}, -8, {7, 2025}},
        {{3, 2026}, -16, {11, 2024}}, {{1, 2026}, -1, {12, 2025}}, {{12, 2026}, 1, {1, 2027}},
        {{2, 1}, -8, {6, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(add_months(c.from, c.months), c.to);
}

TEST(LunarPages, PageUpGoesBackEightMonthsBeforeThePageShown) {
    LunarPages pages({3, 2026});
    pages.previous_page();
    EXPECT_EQ(pages.first_month(), (YearMonth{7, 2025}));
    pages.previous_page();
    EXPECT_EQ(pages.first_month(), (YearMonth{11, 2024}));
    pages.next_page();
    pages.next_page();
    pages.next_page();
    EXPECT_EQ(pages.first_month(), (YearMonth{11, 2026}));
}

TEST(LunarPages, RowsAreEightConsecutiveMonths) {
    const LunarPages pages({11, 2025});
    const auto rows = pages.rows();
    const char* starts[] = {"11 2025", "12 2025", "01 2026", "02 2026",
                            "03 2026", "04 2026", "05 2026", "06 2026"};
    for (int i = 0; i < LunarWindow::kMonthsPerPage; ++i)
        EXPECT_EQ(rows[i].substr(0, 7), starts[i]) << i;
    EXPECT_EQ(rows[4], "03 2026        19           3");
    EXPECT_EQ(rows[6], "05 2026        16           1, 31");
}

}  // namespace
}  // namespace qv
