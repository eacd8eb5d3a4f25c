/*
 * Drives the lunar predictions screen on an off-screen terminal with keys queued beforehand, then
 * compares the pictures kept at its waits for input. Paging, help and the restored screen are all
 * checked from one run.
 */
#include "calendars/lunar_predictions.h"

#include <gtest/gtest.h>

#include "pages/lunar_text.h"
#include "parameters/system_parameters.h"
#include "support/cells.h"

namespace qv {
namespace {

using testing::chars;

TEST(LunarPredictionsScreen, PagesForwardAndBack) {
    const SystemParameters parameters = SystemParameters::defaults(false, 2026);
    platform::OffscreenTerminal terminal;
    Ui ui(terminal, parameters);
    int help_topic = 0;
    ui.help = [&](int topic) { help_topic = topic; };
    // The keys must be queued before the call, which returns only after Esc. Five keys make five
    // waits: at[n] is the picture before key n, counted from 0, is taken.
    terminal.push_key(0, platform::scan::kPgDn);
    terminal.push_key(0, platform::scan::kF1);
    terminal.push_key(0, platform::scan::kPgUp);
    terminal.push_key(0, platform::scan::kPgUp);
    terminal.push_key(27);
    const platform::CellScreen before = ui.cells;
    lunar_predictions(ui, 3, 2026);
    EXPECT_EQ(help_topic, 59);
    const auto& at = terminal.screens_at_waits();
    ASSERT_EQ(at.size(), 5u);
    EXPECT_EQ(chars(at[0], 2, 34, 45).find("Lunar Predictions"), 13u);
    EXPECT_EQ(chars(at[0], 3, 35, 34), " Month      New Moon     Full Moon");
    EXPECT_EQ(chars(at[0], 4, 35, 7), "03 2026");
    // Rows 4 to 11 hold eight months, March to October.
    EXPECT_EQ(chars(at[0], 11, 35, 7), "10 2026");
    EXPECT_EQ(chars(at[0], 12, 35, 35), "F1->Help    PgUp   PgDn   Esc->Quit");
    EXPECT_EQ(chars(at[1], 4, 35, 7), "11 2026");  // PgDn: the next eight months
    EXPECT_EQ(at[2], at[1]);                       // F1 does not redraw
    EXPECT_EQ(chars(at[3], 4, 35, 7), "03 2026");
    // Eight months back from 03 2026 crosses the year's start to 07 2025.
    EXPECT_EQ(chars(at[4], 4, 35, 7), "07 2025");
    const std::string row = lunar_row_text({3, 2026}, moon_phases_of_month(3, 2026));
    EXPECT_EQ(chars(at[0], 4, 35, static_cast<int>(row.size())), row);
    EXPECT_EQ(ui.cells.cells(), before.cells());
}

}  // namespace
}  // namespace qv
