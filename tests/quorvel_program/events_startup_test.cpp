/*
 * Runs the whole program against a scripted terminal and a directory of its own, to see what a
 * session and the today report do with an events file that is missing, named, unconverted, damaged
 * or locked. Keys are queued first, run() consumes them, and then the screens, output, exit status
 * and bytes on disk are compared. The fixture supplies the directory, terminal, clock and shell
 * action; tests that need a terminal of their own build the program's context by hand. Each test
 * starts with a usable, empty events file in place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>

#include "events/events_file.h"
#include "events/events_table.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "support/app_fixture.h"

namespace qv {
namespace {

class EventsStartup : public testing::AppFixture {
  protected:
    std::string events_path() { return dir_ + "/CALEVENT.QV5"; }
    // The screen as it stood at the program's wait number n for input, counted from 0. An index
    // past the last wait throws instead of reading beyond the list.
    const platform::CellScreen& wait_screen(std::size_t n) {
        return terminal_.screens_at_waits().at(n);
    }
};

TEST_F(EventsStartup, MissingFileDeclinedEndsWith215) {
    std::remove(events_path().c_str());
    terminal_.push_key('n');
    EXPECT_EQ(run(), 215);
    // Declining must not leave a new file behind.
    EXPECT_FALSE(platform::file_exists(events_path()));
    const platform::CellScreen& question = wait_screen(0);
    EXPECT_NE(question.text().find("Quorvel cannot locate the data file - CALEVENT.QV5"),
              std::string::npos);
    EXPECT_NE(question.text().find("Please press 'Y' to create it or any other key to exit."),
              std::string::npos);
}

// The report gets no file created silently: it asks the same question, and 'N' counts as any other
// key that isn't 'Y'.
TEST_F(EventsStartup, TodayReportAlsoAsksFirst) {
    std::remove(events_path().c_str());
    terminal_.push_key('N');
    EXPECT_EQ(run({"/t"}), 215);
}

TEST_F(EventsStartup, NamedFileIsFoundWithoutRegardToCase) {
    std::rename(events_path().c_str(), (dir_ + "/work.qv5").c_str());
    terminal_.push_key('x');
    terminal_.push_key('q');
    EXPECT_EQ(run({"work"}), 0);
    // The name was asked for as WORK.QV5, yet the file keeps its own lower-case spelling after the
    // session.
    EXPECT_EQ(platform::find_files(dir_, "*.qv5"), std::vector<std::string>{"work.qv5"});
}

TEST_F(EventsStartup, UnconvertedFileShowsConversionRequired) {
    platform::Bytes bytes = *platform::read_file(events_path());
    // The version is stored low byte first: 0x90 + 0x01 * 256 = 400. A current file has F4 01,
    // which is 500.
    bytes[8] = 0x90;  // version 400
    bytes[9] = 0x01;
    std::ofstream(events_path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // No quit key is queued, because the program has to end by itself after this one.
    terminal_.push_key('x');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(chars(wait_screen(0), 0, 0, 15), "0*0*0*0*400*   ");  // counts unbiased
    const std::string last = terminal_.shown().text();
    EXPECT_NE(last.find("Conversion Required"), std::string::npos);
    EXPECT_NE(last.find("version 5.0 format. Then restart Quorvel!"), std::string::npos);
    EXPECT_EQ(terminal_.shown().cursor.row, 23);
    // The window goes as the program ends; its words stay as text.
    EXPECT_TRUE(terminal_.suspended());
    // What remains once the screen is given back: the line of counts, a blank line and the words
    // of the window.
    EXPECT_EQ(terminal_.plain_output(),
              "0*0*0*0*400*\n\nConversion Required\n"
              "It appears to me that you are running Quorvel\n"
              "with an unconverted events file. Please\n"
              "run the SETUP program on the Quorvel\n"
              "distribution disk to convert the events file to\n"
              "version 5.0 format. Then restart Quorvel!\n");
    EXPECT_EQ(*platform::read_file(events_path()), bytes);  // the file is left alone
}

// The keys pass the opening screen, open the statistics, type the text, store it and quit. The
// file is decoded after the run, so this covers the save as well as the screen.
TEST_F(EventsStartup, StatisticsTextIsStoredWithF5AndKeptAtQuit) {
    terminal_.push_key('x');
    terminal_.push_key('2');
    terminal_.push_text("My calendar");
    terminal_.push_key(0, platform::scan::kF5);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    // Waits 0 and 1 are the opening screen and the one that takes '2', so wait 2 shows the
    // statistics before any text is typed.
    const platform::CellScreen& stats = wait_screen(2);
    // The title is centred in the 42 columns: its 17 characters leave 25, and half of that,
    // rounded down, is 12.
    EXPECT_EQ(chars(stats, 8, 2, 42).find("Events File Stats"), 12u);
    EXPECT_EQ(chars(stats, 9, 3, 25), "File Name => CALEVENT.QV5");
    EXPECT_EQ(chars(stats, 10, 3, 22), "Number of Records => 0");
    EXPECT_EQ(chars(stats, 12, 3, 24), "Memory Slots left => 250");
    const auto file = decode_events_file(*platform::read_file(events_path()));
    // The stored text comes back with one blank after it.
    EXPECT_EQ(file.header.file_text(), "My calendar ");
}

TEST_F(EventsStartup, StatisticsEscStoresNothing) {
    terminal_.push_key('x');
    terminal_.push_key('2');
    terminal_.push_text("Other");
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const auto file = decode_events_file(*platform::read_file(events_path()));
    // Quitting normally after Esc must not bring the typed text into the file.
    EXPECT_EQ(file.header.file_text(), "");
}

TEST_F(EventsStartup, StatisticsKeyLineClicks) {
    terminal_.push_key('x');
    terminal_.push_key('2');
    terminal_.push_text("Kept");
    terminal_.push_click(14, 10);  // the blanks after "F1=Help" have always quit
    // The click has closed the statistics, so this key opens them again. The "Kept" typed before
    // is dropped, which is why the file ends up with "Mine" alone.
    terminal_.push_key('2');
    terminal_.push_text("Mine");
    terminal_.push_key(0, platform::scan::kF5);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const auto file = decode_events_file(*platform::read_file(events_path()));
    EXPECT_EQ(file.header.file_text(), "Mine ");
}

TEST_F(EventsStartup, HeaderViewShowsTheWords) {
    terminal_.push_key('x');
    terminal_.push_key(platform::ch::kCtrlN);
    terminal_.push_key(' ');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const platform::CellScreen& view = wait_screen(2);
    EXPECT_EQ(chars(view, 6, 11, 44), "int 0 = 0  int 1 = 0   int 2 = 0   int 3 = 0");
    // Word 4 is the version, here 500 for a current file.
    EXPECT_EQ(chars(view, 7, 11, 20), "int 4 = 500  int 5 =");
    EXPECT_EQ(chars(view, 9, 11, 44),
              "long 3 = 0   long 4 = 0   currurec = 1      ");  // numbers from 1
}

TEST_F(EventsStartup, FailedSaveAtQuitSaysSoAndEndsWithAFailure) {
    terminal_.push_key('x');
    terminal_.push_key('6');  // the "shell" puts a directory where the file was
    terminal_.push_key('9');
    // Runs when the queued '6' is reached, so the session has already loaded the file. The
    // directory now at its path makes the save at quit fail.
    shell_action_ = [this] {
        std::remove(events_path().c_str());
        std::system(("mkdir '" + events_path() + "'").c_str());
    };
    EXPECT_EQ(run(), 1);
    // The search stops where the reason for the failure begins, leaving its wording open.
    EXPECT_NE(terminal_.plain_output().find("Oops - **" + events_path() + "**\n**"),
              std::string::npos);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(EventsStartup, TodayReportThatCannotBeWrittenFailsWithAMessage) {
    // The reason given here has to come back word for word in the error message.
    terminal_.fail_output("No space left on device");
    EXPECT_EQ(run({"/t"}), 1);
    EXPECT_EQ(terminal_.error_output(),
              "quorvel: the report could not be written: No space left on device\n");
}

// The today report reads the events file as it goes instead of loading it:
// of a file it cannot use it says what a session says, and it leaves it alone.
TEST_F(EventsStartup, TodayReportSaysOfAnUnusableFileWhatASessionSays) {
    const platform::Bytes good = *platform::read_file(events_path());
    platform::Bytes unconverted = good;
    unconverted[8] = 0x90;  // version 400
    unconverted[9] = 0x01;
    platform::Bytes damaged = good;
    // 0x40 is 64, and counts are stored 32 higher than they are, which makes 64 - 32 = 32 events.
    damaged[0] = 0x40;  // 32 events announced, none there
    const platform::Bytes too_short(good.begin(), good.begin() + 30);
    for (const platform::Bytes& bytes : {unconverted, damaged, too_short}) {
        std::string said[2];
        int status[2];
        // The first pass is a session, the second the today report; their words and status are
        // compared afterwards.
        for (int report = 0; report < 2; ++report) {
            // Written anew before each pass, so that both start from the same bytes whatever the
            // first one did.
            std::ofstream(events_path(), std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            platform::OffscreenTerminal terminal;
            terminal.push_key('x');
            ProgramContext context;
            if (report) context.arguments = {"/t"};
            context.environment = {"QUORV5=" + dir_};
            // A fixed clock keeps dates in the output from depending on the day the test is run.
            context.clock = [] { return platform::LocalTime{2026, 3, 15, 10, 0, 0, 74, 0}; };
            context.run_setup = [] { return -1; };
            context.run_shell = [] { return 0; };
            QuorvelApp app(terminal, std::move(context));
            status[report] = app.run();
            // Both streams are joined, so the comparison is about what is said and not about which
            // stream carries it.
            said[report] = terminal.plain_output() + terminal.error_output();
            EXPECT_EQ(*platform::read_file(events_path()), bytes);
        }
        EXPECT_EQ(said[1], said[0]);
        EXPECT_EQ(status[1], status[0]);
        // Without this, two runs that said nothing would pass as equal.
        EXPECT_FALSE(said[0].empty());
    }
}

TEST_F(EventsStartup, TodayReportIntoAPipeIsTheReportAlone) {
    EXPECT_EQ(run({"/t"}), 0);
    // With no events in the file the report is just its two headings, with no trace of screens or
    // keys.
    EXPECT_EQ(terminal_.plain_output(),
              "Events for March  15, 2026\n\nUpcoming events for the next 99 days\n");
    // Even a report run leaves the parameter file in the directory.
    EXPECT_TRUE(platform::file_exists(dir_ + "/calparm.cp5"));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Garbage, truncated and oversized events files: the program never crashes
// and never changes or loses the file it could not use.
TEST_F(EventsStartup, DamagedFilesAreNeverLost) {
    // The fixed seed repeats the same 40 files on each run, so a failing round number can be
    // reproduced.
    std::mt19937 random(11);
    const platform::Bytes good = *platform::read_file(events_path());
    for (int round = 0; round < 40; ++round) {
        platform::Bytes bytes = good;
        // Lengths run from 0 to 399; where this is longer than the good file, the rest is filled
        // with zeros. About a third of the bytes are then replaced.
        bytes.resize(random() % 400);
        for (auto& b : bytes) {
            if (random() % 3 == 0) b = static_cast<std::uint8_t>(random());
        }
        if (round % 4 == 0 && bytes.size() >= 10) {  // a plausible header over too few records
            // Bytes 8 and 9 give version 500, so the version doesn't give the file away; the count
            // in bytes 0 and 1 promises 32 events.
            bytes[0] = 0x40, bytes[1] = 0, bytes[8] = 0xF4, bytes[9] = 0x01;
        }
        std::ofstream(events_path(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        platform::OffscreenTerminal terminal;
        terminal.push_key('x');
        terminal.push_key('9');
        ProgramContext context;
        context.environment = {"QUORV5=" + dir_};
        context.clock = [] { return platform::LocalTime{2026, 3, 15, 10, 0, 0, 74, 0}; };
        context.run_setup = [] { return -1; };
        context.run_shell = [] { return 0; };
        QuorvelApp app(terminal, std::move(context));
        const int status = app.run();
        EXPECT_TRUE(status == 0 || status == 1) << round;
        // A run that ends with 0 on 71 bytes or more may have loaded the file and saved it at
        // quit, so its bytes can differ. In the other cases the file must be untouched.
        if (status == 1 || bytes.size() < 71) {
            EXPECT_EQ(*platform::read_file(events_path()), bytes) << round;
        }
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A second session on the events file of a running one would write over what
// the first one saves: it ends at once, saying why, and writes nothing.
TEST_F(EventsStartup, AFileHeldByAnotherSessionIsNeitherLoadedNorWritten) {
    const platform::Bytes events = *platform::read_file(events_path());
    terminal_.push_key('x');
    terminal_.push_key('9');
    // This full session comes first so that there is a parameter file whose bytes can be compared
    // after the refused one.
    ASSERT_EQ(run(), 0);  // the parameter file is there from now on
    const platform::Bytes parameters = *platform::read_file(dir_ + "/calparm.cp5");

    // Held until the test returns, so it also covers the report run at the end.
    const platform::FileLock other_session = platform::FileLock::try_lock(events_path());
    ASSERT_TRUE(other_session.held());
    terminal_.push_key('x');
    terminal_.push_key('4');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(terminal_.suspended());
    EXPECT_EQ(terminal_.error_output(), events_path() + " is in use by another Quorvel session\n");
    EXPECT_EQ(*platform::read_file(events_path()), events);
    // The refused session must not write its parameters either, although they are in a file that
    // isn't locked here.
    EXPECT_EQ(*platform::read_file(dir_ + "/calparm.cp5"), parameters);

    // The today report only reads the file, beside the session.
    EXPECT_EQ(run({"/t"}), 0);
    EXPECT_NE(terminal_.plain_output().find("Events for March  15, 2026"), std::string::npos);
    EXPECT_EQ(*platform::read_file(events_path()), events);
}

TEST_F(EventsStartup, ASessionHoldsItsFileUntilItEnds) {
    // Stays empty if the shell action never runs, and then the comparison with InUse fails as it
    // should.
    std::optional<platform::LockStatus> during;
    // Tries the lock in the middle of the session. The lock object is gone at the end of the
    // statement and just its status is kept, so the attempt holds nothing afterwards.
    shell_action_ = [&] { during = platform::FileLock::try_lock(events_path()).status(); };
    terminal_.push_key('x');
    terminal_.push_key('6');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(during, platform::LockStatus::InUse);
    // The same attempt succeeds once the session is over, which shows that the lock was given up.
    EXPECT_EQ(platform::FileLock::try_lock(events_path()).status(), platform::LockStatus::Held);
    // The full listing also shows that locking left no extra file in the directory.
    EXPECT_EQ(platform::find_files(dir_, "*"),
              (std::vector<std::string>{"CALEVENT.QV5", "calparm.cp5"}));
}

// Run from cron or a pipe nobody sees the question: declining (the input has
// ended) leaves the reason on standard error, the name as the window shows it.
TEST_F(EventsStartup, MissingFileWithoutATerminalSaysWhyOnStandardError) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } table[] = {
        {{"diary", "/t"}, "Quorvel cannot locate the data file - DIARY.QV5\n"},
        {{"/t", "sub/Plan"}, "Quorvel cannot locate the data file - sub/PLAN.QV5\n"},
        {{}, "Quorvel cannot locate the data file - CALEVENT.QV5\n"},
    };
    // Removing it once is enough, since no row creates a file.
    std::remove(events_path().c_str());
    for (const auto& row : table) {
        // A fresh terminal drops the previous row's output and has no keys queued, which stands
        // for input that has ended.
        terminal_ = platform::OffscreenTerminal();
        EXPECT_EQ(run(row.arguments), 215);
        EXPECT_EQ(terminal_.error_output(), row.message);
        EXPECT_EQ(terminal_.plain_output(), "");
    }
    EXPECT_EQ(platform::find_files(dir_, "*"), std::vector<std::string>{"calparm.cp5"});
}

// On a terminal the user has just seen the question: nothing more is said.
TEST_F(EventsStartup, MissingFileDeclinedOnATerminalSaysNothingMore) {
    // The offscreen terminal normally counts as not interactive, which would put the reason on
    // standard error. Overriding that takes a type of its own, so the program is built here by
    // hand instead of through run().
    struct InteractiveTerminal : platform::OffscreenTerminal {
        bool interactive() const override { return true; }
    } terminal;
    std::remove(events_path().c_str());
    terminal.push_key('n');
    ProgramContext context;
    context.environment = {"QUORV5=" + dir_};
    context.clock = [this] { return clock_; };
    context.run_setup = [] { return -1; };
    context.run_shell = [] { return 0; };
    EXPECT_EQ(QuorvelApp(terminal, std::move(context)).run(), 215);
    EXPECT_EQ(terminal.error_output(), "");
    EXPECT_EQ(terminal.plain_output(), "");
}

// A directory part is used as typed, and only the file's own name is found
// without regard to case; Y creates the file in that directory.
TEST_F(EventsStartup, NamedFileInAnotherDirectory) {
    ASSERT_EQ(::mkdir((dir_ + "/Other").c_str(), 0755), 0);
    // Asserted, because the rest of the test means nothing if the file isn't in the other
    // directory.
    ASSERT_EQ(std::rename(events_path().c_str(), (dir_ + "/Other/work.qv5").c_str()), 0);
    terminal_.push_key('x');
    terminal_.push_key('2');
    terminal_.push_key(27);
    terminal_.push_key('q');
    EXPECT_EQ(run({"Other/work"}), 0);
    // The directory keeps the spelling typed and the file's name is shown in upper case, although
    // the file on disk is work.qv5.
    EXPECT_EQ(chars(wait_screen(2), 9, 3, 29), "File Name => Other/WORK.QV5  ");
    EXPECT_EQ(platform::find_files(dir_ + "/Other", "*"), std::vector<std::string>{"work.qv5"});

    // Starts the list of waits again, so that wait 0 below is the question of the second run.
    terminal_ = platform::OffscreenTerminal();
    terminal_.push_key('y');
    // Leaves the data directory and comes back by its last part: for a directory ending in
    // "/qv-app-1" the word is "../qv-app-1/Other/new".
    EXPECT_EQ(run({"../" + dir_.substr(dir_.rfind('/') + 1) + "/Other/new", "/t"}), 0);
    // The search ends at the prefix because the rest of the directory's name varies.
    EXPECT_NE(wait_screen(0).text().find("cannot locate the data file - ../qv-app-"),
              std::string::npos);
    // Makes a reference file: the one created by answering 'y' has to match it byte for byte.
    create_empty_events_file(dir_ + "/EMPTY.QV5");
    EXPECT_EQ(*platform::read_file(dir_ + "/Other/NEW.QV5"),
              *platform::read_file(dir_ + "/EMPTY.QV5"));
}

}  // namespace
}  // namespace qv
