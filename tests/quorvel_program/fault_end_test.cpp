// A fault that reaches the top of the program ends it without losing the
// session's edits: they are saved first and the message says where; the
// rescue file a broken-off save leaves is offered at the next start.
#include <gtest/gtest.h>

#include <stdexcept>

#include "events/events_file.h"
#include "events/events_table.h"
#include "platform/files.h"
#include "support/app_fixture.h"

namespace qv {
namespace {

class FaultEnd : public testing::AppFixture {
  protected:
    std::string events_path() const { return dir_ + "/CALEVENT.QV5"; }
    std::string rescue_path() const { return events_path() + ".rescue"; }
    std::string file_text_of(const std::string& path) const {
        const auto bytes = platform::read_file(path);
        return bytes ? std::string(decode_events_file(*bytes).header.file_text()) : "(none)";
    }
    // A session's edit: a new text for the file, stored with F5.
    void edit_file_text(const std::string& text) {
        terminal_.push_key('2');
        terminal_.push_text(text);
        terminal_.push_key(0, platform::scan::kF5);
    }
    bool shown(std::string_view text) const {
        for (const auto& screen : terminal_.screens_at_waits()) {
            if (screen.text().find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Writes a rescue file holding a table whose file text is `text`.
    void leave_rescue_file(const std::string& text) {
        const std::string other = dir_ + "/OTHER.QV5";
        ASSERT_EQ(create_empty_events_file(other).status, SaveStatus::Written);
        EventsTable table;
        ASSERT_EQ(table.load(other, EventsTableOptions{.century = 2000}).status,
                  LoadStatus::Loaded);
        table.set_file_text(text);
        ASSERT_EQ(table.save(SaveMode::Release).status, SaveStatus::Written);
        std::rename(other.c_str(), rescue_path().c_str());
    }
};

TEST_F(FaultEnd, AFaultInAScreenSavesTheEventsAndSaysWhere) {
    shell_action_ = [] { throw std::runtime_error("the shell went wrong"); };
    terminal_.push_key('x');
    edit_file_text("Kept through the fault");
    terminal_.push_key('6');
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(terminal_.suspended());
    EXPECT_EQ(terminal_.error_output(),
              "quorvel: the shell went wrong\n"
              "The events of the session were saved in " +
                  events_path() + ".\n");
    EXPECT_EQ(file_text_of(events_path()), "Kept through the fault ");
    EXPECT_FALSE(platform::path_exists(rescue_path()));
    EXPECT_EQ(platform::find_files(dir_, "*.lck"), std::vector<std::string>{});
}

TEST_F(FaultEnd, AFaultOfAnyKindSavesTheEvents) {
    shell_action_ = [] { throw 7; };
    terminal_.push_key('x');
    edit_file_text("Kept");
    terminal_.push_key('6');
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(terminal_.error_output(),
              "quorvel: an unknown fault\n"
              "The events of the session were saved in " +
                  events_path() + ".\n");
    EXPECT_EQ(file_text_of(events_path()), "Kept ");
}

// Taken up, the rescued events become the events file and the file they
// replace is kept beside it.
TEST_F(FaultEnd, TheNextStartOffersTheRescuedEvents) {
    leave_rescue_file("Rescued");
    const auto before = platform::read_file(events_path());
    terminal_.push_key('y');
    terminal_.push_key(' ');  // "Rescued events taken up"
    terminal_.push_key('x');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown("A session that ended on a fault saved its events in"));
    EXPECT_TRUE(shown(rescue_path()));
    EXPECT_TRUE(shown("Press 'Y' to take them up, or any other key to leave them there."));
    EXPECT_TRUE(shown("Rescued events taken up"));
    EXPECT_EQ(file_text_of(events_path()), "Rescued ");
    EXPECT_EQ(platform::read_file(events_path() + ".before-rescue"), before);
    EXPECT_FALSE(platform::path_exists(rescue_path()));
}

TEST_F(FaultEnd, RescuedEventsLeftThereAreOfferedAgain) {
    leave_rescue_file("Rescued");
    const auto rescued = platform::read_file(rescue_path());
    for (int start = 0; start < 2; ++start) {
        terminal_ = platform::OffscreenTerminal();
        terminal_.push_key('n');
        terminal_.push_key('x');
        edit_file_text("Edited meanwhile");
        terminal_.push_key('9');
        EXPECT_EQ(run(), 0);
        EXPECT_TRUE(shown("A session that ended on a fault saved its events in")) << start;
        EXPECT_EQ(file_text_of(events_path()), "Edited meanwhile ") << start;
        EXPECT_EQ(platform::read_file(rescue_path()), rescued) << start;
    }
}

TEST_F(FaultEnd, ADamagedRescueFileIsNotTaken) {
    ASSERT_TRUE(platform::write_file_atomic(rescue_path(), "short", 5));
    const auto before = platform::read_file(events_path());
    terminal_.push_key('y');
    terminal_.push_key(' ');  // "Rescued events not taken"
    terminal_.push_key('x');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown("Rescued events not taken"));
    EXPECT_TRUE(shown("is used as it was."));
    EXPECT_EQ(platform::read_file(events_path()), before);
    EXPECT_TRUE(platform::file_exists(rescue_path()));
}

// The today report only reads: it neither offers nor takes the rescue file.
TEST_F(FaultEnd, TheTodayReportLeavesTheRescueFileAlone) {
    leave_rescue_file("Rescued");
    terminal_.push_key('x');
    EXPECT_EQ(run({"/t"}), 0);
    EXPECT_FALSE(shown("A session that ended on a fault"));
    EXPECT_TRUE(platform::file_exists(rescue_path()));
}

}  // namespace
}  // namespace qv
