/*
 * Runs the conversion dialog from typed keys to files on disk. The fixture lays out a scratch
 * directory with one old events file in old/ and an empty data/. A test queues its keys in the
 * order the screens will ask for them, then calls convert_events_files, which takes them from the
 * off-screen terminal. The results are read from three places: the screens recorded at each wait,
 * the summary, and the bytes left in both directories. Where a file may not be converted or
 * replaced, the tests check that its bytes stay as they were.
 */
#include "setup_program/events_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "events/events_file.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "screen/file_picker.h"
#include "setup_program/old_events_file.h"
#include "support/cells.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kEsc = 27;
// A conversion in the year of the old file's dates, which then stay as they are.
constexpr int kYearOfItsDates = 1995;

// One old event: 2 events word, version 300, one record "Dentist" on 03/15/95.
platform::Bytes old_file() {
    // Five little-endian words: events + 32, deleted + 32, special repeaters, reschedules,
    // version. Here 33 - 32 = 1 event, 32 - 32 = 0 deleted, and 0x012C = 300. Change the first
    // word together with the number of records below, or the file counts as damaged.
    platform::Bytes out = {33, 0, 32, 0, 0, 0, 0, 0, 0x2C, 0x01};
    // The type byte is a string of its own because "\103/15" in one literal would read as the
    // octal escape \103. The record is 1 + 8 + 4 + 20 + 19 + 1 = 53 bytes, so the whole file has
    // 63.
    std::string record = std::string(1, '\1') + "03/15/950900" + "Dentist             " +
                         "  000000        00b" + "#";
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

class EventsConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test programs running side by side apart, and the counter does
        // the same for tests within one process.
        dir_ = fs::temp_directory_path() /
               ("qv-conv-" + std::to_string(::getpid()) + "-" + std::to_string(++runs_));
        fs::create_directories(dir_ / "old");
        fs::create_directories(dir_ / "data");
        ASSERT_TRUE(platform::write_file_atomic(old_path(), old_file()));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string old_path() const { return (dir_ / "old" / "CALEVENT.QVE").string(); }
    // Ends in a slash because file names are appended to it directly.
    std::string data() const { return (dir_ / "data").string() + "/"; }
    bool screen_showed(const std::string& text) const {
        // Looks through all recorded screens, not just the last, so a message counts even when a
        // later window covered it. The text must stand within one row.
        for (const auto& screen : terminal_.screens_at_waits()) {
            for (int row = 0; row < platform::kRows; ++row) {
                if (screen.row_text(row).find(text) != std::string::npos) return true;
            }
        }
        return false;
    }

    // Short paths: the path field holds 50 characters.
    static inline int runs_ = 0;
    fs::path dir_;
    // ui_ is built from terminal_ and parameters_, and members are initialised in the order they
    // are declared, so these two must stay above it.
    platform::OffscreenTerminal terminal_{false, false};
    SystemParameters parameters_ = setup_defaults(false, 2026);
    Ui ui_{terminal_, parameters_};
};

TEST_F(EventsConversion, WritesTheNewFileIntoTheDataDirectoryAndLeavesTheOldOne) {
    terminal_.push_text((dir_ / "old").string() + "\r");
    terminal_.push_key(' ');
    ConversionSummary summary;
    EXPECT_FALSE(convert_events_files(ui_, data(), kYearOfItsDates, summary));
    EXPECT_EQ(summary.files_converted, 1);
    // The release fills four columns ("3.0 ") and the event count below is padded as well, so the
    // blanks are part of what is checked.
    EXPECT_TRUE(screen_showed("Previous release was 3.0    "));
    EXPECT_TRUE(screen_showed("You have 1    events defined"));
    EXPECT_TRUE(screen_showed("Special repeaters: 0   Type 5 records: 0"));
    EXPECT_TRUE(screen_showed("CALEVENT.QV5 is now in version 5.0 format"));

    const auto converted = platform::read_file(data() + "CALEVENT.QV5");
    ASSERT_TRUE(converted);
    // In 1995 no date has to move, so the written file must equal the plain conversion of the same
    // bytes.
    const auto expected = convert_old_events_file(old_file());
    EXPECT_EQ(*converted,
              encode_events_file(expected.header, expected.events, expected.reschedules));
    // The temporary file stays behind after the run; it holds the records without the header.
    EXPECT_EQ(platform::read_file(data() + "temp.qvm"), converted_records(expected));
    EXPECT_EQ(platform::read_file(old_path()), old_file());
}

// A long old name gives a DOS name, which quorvel's file picker offers.
TEST_F(EventsConversion, ALongNameIsWrittenAsOneThePickerOffers) {
    fs::rename(old_path(), dir_ / "old" / "AVERYLONGNAME_OF_FILE.QVE");
    terminal_.push_text((dir_ / "old").string() + "\r");
    terminal_.push_key(' ');
    ConversionSummary summary;
    EXPECT_FALSE(convert_events_files(ui_, data(), kYearOfItsDates, summary));
    EXPECT_TRUE(screen_showed("AVERYLON.QV5 is now in version 5.0 format"));
    EXPECT_EQ(platform::find_files(data(), "*.qv5"), std::vector<std::string>{"AVERYLON.QV5"});

    // Enter takes the file the picker offers, and it is the one match in the directory. The
    // pattern is in lower case, the written name in upper case.
    terminal_.push_key(13);
    const FilePick pick = pick_file(ui_, {data(), "*.qv5", "", 33, "Pick a file", true});
    EXPECT_TRUE(pick.chosen());
    EXPECT_EQ(pick.name, "AVERYLON.QV5");
}

// Converted in 2026, a one-off event of 1995 cannot be kept in 2000-2099:
// the screen lists it as left out, and the old file still holds it.
TEST_F(EventsConversion, DatesOfTheCenturyBeforeAreNeverChangedUnseen) {
    terminal_.push_text((dir_ / "old").string() + "\r");
    terminal_.push_key(' ');  // what was done
    terminal_.push_key(' ');
    ConversionSummary summary;
    EXPECT_FALSE(convert_events_files(ui_, data(), 2026, summary));
    EXPECT_EQ(summary.files_converted, 1);
    EXPECT_TRUE(screen_showed("Dates before 2000"));
    EXPECT_TRUE(
        screen_showed("CALEVENT.QVE holds dates of 1900-1999; Quorvel works in 2000-2099."));
    EXPECT_TRUE(screen_showed("Left out, with no date from 2000 on (the old file keeps them):"));
    EXPECT_TRUE(screen_showed("  03/15/1995 Dentist"));
    EXPECT_TRUE(screen_showed("CALEVENT.QV5 is now in version 5.0 format"));
    const auto converted = decode_events_file(*platform::read_file(data() + "CALEVENT.QV5"));
    // The one event is left out, yet a file is still written and counted: it has a header and no
    // events.
    EXPECT_TRUE(converted.events.empty());
    EXPECT_EQ(platform::read_file(old_path()), old_file());
    // This run needs one key more than a run in 1995, for the screen about the dates. Nothing
    // pending shows that both keys after the path were used.
    EXPECT_EQ(terminal_.pending(), 0u);
}

TEST_F(EventsConversion, NothingFoundAsksAgainWithAnEmptyPath) {
    // The data directory exists but holds no old events file, so the search fails without a wrong
    // path being involved. The blank answers the message, and Esc then leaves the path question.
    terminal_.push_text((dir_ / "data").string() + "\r");
    terminal_.push_key(' ');
    terminal_.push_key(kEsc);
    ConversionSummary summary;
    EXPECT_FALSE(convert_events_files(ui_, data(), kYearOfItsDates, summary));
    EXPECT_EQ(summary.files_converted, 0);
    EXPECT_TRUE(screen_showed("I can't find any events files where you specified!"));
    EXPECT_EQ(terminal_.bells(), 1);
    // Leaving with Esc must also close the windows that were opened on the way.
    EXPECT_TRUE(ui_.windows.empty());
}

TEST_F(EventsConversion, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    const platform::Bytes mine = {1, 2, 3};
    // The existing name is in lower case while the converter writes CALEVENT.QV5; the question
    // must appear all the same.
    ASSERT_TRUE(platform::write_file_atomic(data() + "calevent.qv5", mine));
    terminal_.push_text((dir_ / "old").string() + "\r");
    terminal_.push_key('n');
    terminal_.push_key(' ');
    ConversionSummary summary;
    convert_events_files(ui_, data(), kYearOfItsDates, summary);
    EXPECT_TRUE(screen_showed("CALEVENT.QV5 exists already. Replace it? (Y/N)"));
    EXPECT_EQ(platform::read_file(data() + "calevent.qv5"), mine);
    EXPECT_EQ(summary.files_converted, 0);

    terminal_.push_text((dir_ / "old").string() + "\r");
    terminal_.push_key('y');
    terminal_.push_key(' ');
    // Takes the same summary as the refused run, which left its count at 0.
    convert_events_files(ui_, data(), kYearOfItsDates, summary);
    EXPECT_EQ(summary.files_converted, 1);
    // The one file of that name, whatever its case, holds the converted events.
    EXPECT_EQ(platform::read_file(data() + "calevent.qv5")->size(), 71u + 86u);
    // Replacing goes to the existing spelling; a second file differing just in case would leave
    // the user with two calendars.
    EXPECT_FALSE(fs::exists(dir_ / "data" / "CALEVENT.QV5"));
}

// A running session would write its own table over the converted file.
TEST_F(EventsConversion, AFileInUseByASessionIsKept) {
    const platform::Bytes mine = {1, 2, 3};
    ASSERT_TRUE(platform::write_file_atomic(data() + "CALEVENT.QV5", mine));
    // The lock has to be held while convert_events_files runs, so it stays in a variable to the
    // end of the test.
    const platform::FileLock session = platform::FileLock::try_lock(data() + "CALEVENT.QV5");
    ASSERT_TRUE(session.held());
    terminal_.push_text((dir_ / "old").string() + "\r");
    terminal_.push_key(' ');
    ConversionSummary summary;
    convert_events_files(ui_, data(), kYearOfItsDates, summary);
    EXPECT_TRUE(screen_showed("CALEVENT.QV5 is in use by another Quorvel session"));
    // The lock is tried before the question is asked: a user who answered yes could not be obeyed
    // anyway.
    EXPECT_FALSE(screen_showed("Replace it?"));
    EXPECT_EQ(platform::read_file(data() + "CALEVENT.QV5"), mine);
    EXPECT_EQ(summary.files_converted, 0);
}

// A lock that cannot be taken may hide a session: the file is kept as well.
TEST_F(EventsConversion, AFileWhoseLockCannotBeTakenIsKept) {
    const platform::Bytes mine = {1, 2, 3};
    ASSERT_TRUE(platform::write_file_atomic(data() + "CALEVENT.QV5", mine));
    // A directory in the place of the lock file makes opening it fail, which is a different case
    // from a lock held by someone else.
    fs::create_directory(data() + "CALEVENT.QV5.lck");
    terminal_.push_text((dir_ / "old").string() + "\r");
    terminal_.push_key(' ');
    ConversionSummary summary;
    convert_events_files(ui_, data(), kYearOfItsDates, summary);
    EXPECT_TRUE(screen_showed("CALEVENT.QV5 cannot be locked: Is a directory"));
    EXPECT_FALSE(screen_showed("Replace it?"));
    EXPECT_EQ(platform::read_file(data() + "CALEVENT.QV5"), mine);
    EXPECT_EQ(summary.files_converted, 0);
}

TEST_F(EventsConversion, ADamagedFileIsRefusedAndLeftAsItIs) {
    platform::Bytes cut = old_file();
    // 63 bytes become 53, while the header still promises one record, which needs 10 + 53.
    cut.resize(cut.size() - 10);
    ASSERT_TRUE(platform::write_file_atomic(old_path(), cut));
    terminal_.push_text((dir_ / "old").string() + "\r");
    terminal_.push_key(' ');
    ConversionSummary summary;
    convert_events_files(ui_, data(), kYearOfItsDates, summary);
    EXPECT_TRUE(screen_showed("The file is damaged: it is shorter than its header says."));
    EXPECT_FALSE(fs::exists(dir_ / "data" / "CALEVENT.QV5"));
    EXPECT_EQ(platform::read_file(old_path()), cut);
}

}  // namespace
}  // namespace qv
