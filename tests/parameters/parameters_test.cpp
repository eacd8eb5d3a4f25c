/*
 * Checks the 569-byte settings record: its default bytes, its tolerant reading of short or damaged
 * input, and its way to and from disk. A record starts from defaults() or from_bytes(), is read
 * through text, number, colour and driver accessors over one byte array, and is stored by
 * write_parameter_file(). load_parameters_at_startup() adds the case of a missing file: it runs
 * the setup callback and then falls back to defaults. The tests near the end merge a session's
 * edits into a file that another program has changed meanwhile. Tests that need the disk share a
 * fixture with a fresh temporary directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "parameters/parameter_file.h"
#include "platform/files.h"

namespace qv {
namespace {

// A letter after the number selects the half of the day. "5p" is 5 + 12 = 17, but 12 is special:
// "12p" stays 12 and "12a" becomes 0. Without a letter the number is taken as a 24-hour value, and
// the trailing blanks of a padded text do no harm.
TEST(WorkdayHour, ReadsTheParameterTexts) {
    EXPECT_EQ(workday_hour("8a"), 8);
    EXPECT_EQ(workday_hour("5p"), 17);
    EXPECT_EQ(workday_hour("12p"), 12);  // noon
    EXPECT_EQ(workday_hour("12a"), 0);   // midnight
    EXPECT_EQ(workday_hour("17  "), 17);
    EXPECT_EQ(workday_hour("1p"), 13);
}

TEST(SystemParameters, DefaultFileBytes) {
    const SystemParameters p = SystemParameters::defaults(false, 2026);
    const auto& b = p.bytes();
    EXPECT_EQ(b.size(), 569u);
    EXPECT_EQ(p.field(Field::CurrentCentury), "2000");  // the century of today
    EXPECT_EQ(SystemParameters::defaults(false, 1995).field(Field::CurrentCentury), "1900");
    EXPECT_EQ(p.field(Field::PrintTimeFormat), "1");
    EXPECT_EQ(p.field(Field::SortByTimeAlso), "no ");
    EXPECT_EQ(p.field_text(16), "$??");
    EXPECT_EQ(p.colour(1), 0x7100);
    EXPECT_EQ(p.colour(49), 0x1800);
    EXPECT_EQ(p.colour(0), 0x0700);
    EXPECT_EQ(b[0], 0x00);  // little-endian: low byte first
    EXPECT_EQ(b[1], 0x07);
    EXPECT_EQ(p.legacy_driver_name(), "EPSON.PD5");
    EXPECT_EQ(b[126], 0x0E);
    EXPECT_EQ(b[127], 0x00);
    // Control strings lie 31 bytes apart from byte 126, so four steps on is byte 126 + 4 * 31 =
    // 250.
    EXPECT_EQ(b[126 + 4 * 31], 0x0C);
    EXPECT_EQ(p.control_string(5), "");
    EXPECT_EQ(p.driver_name(DriverUse::Yearly), "EPSON.PD5");
    EXPECT_EQ(p.driver_name(3), "");
    // Driver names lie nine bytes apart from byte 374; five steps on is byte 374 + 5 * 9 = 419.
    // "EPSON.PD5" has nine characters and fills that space without a closing NUL, so reading a
    // name has to stop at the width as well.
    EXPECT_EQ(b[374 + 5 * 9], 'E');
    EXPECT_EQ(p.number(Field::EarlyWarning), 99);
    EXPECT_EQ(p.number(Field::AutoSaveNumber), 5);
    EXPECT_TRUE(p.yes(Field::AutoSortData));
    EXPECT_FALSE(p.yes(Field::ImmediatePurge));
    EXPECT_EQ(p.date_order(), 'm');
}

TEST(SystemParameters, MonochromeScreensGetTheMonochromeTable) {
    const SystemParameters p = SystemParameters::defaults(true, 2026);
    EXPECT_EQ(p.colour(1), 0x7000);
    EXPECT_EQ(p.colour(45), 0x1800);
    EXPECT_EQ(p.colour(49), 0x0700);
}

TEST(SystemParameters, LanguageFieldAndChange) {
    SystemParameters p = SystemParameters::defaults(false, 2026);
    p.set_field(Field::CalendarLanguage, "fra");
    // select_language() follows each change of the field's text, as it is the step that turns the
    // text into the value language() returns.
    p.select_language();
    EXPECT_EQ(p.language(), Language::French);
    // A text that names no known language falls back to English instead of keeping the French
    // chosen before.
    p.set_field(Field::CalendarLanguage, "Xyz");
    p.select_language();
    EXPECT_EQ(p.language(), Language::English);

    p.set_field(Field::CalendarLanguage, "Eng");
    p.select_language();
    // change_language() also translates the yes/no answers: the default "yes" becomes "ja  ",
    // padded to the length of "nein", and "no " becomes "nein". yes() then has to understand the
    // German words, which the last two checks ask of it.
    p.change_language(Language::German);
    EXPECT_EQ(p.field(Field::AutoSortData), "ja  ");
    EXPECT_EQ(p.field(Field::SortByTimeAlso), "nein");
    EXPECT_EQ(p.field(Field::CompressedPrint), "nein");
    EXPECT_TRUE(p.yes(Field::AutoSortData));
    EXPECT_FALSE(p.yes(Field::SortByTimeAlso));
}

TEST(SystemParameters, ShortOrDamagedFilesReadAsFarAsTheyGo) {
    // Four bytes make two little-endian colour words. What lies beyond them reads as zero or as
    // empty text, so the accessors need no check of how long the file was.
    const std::uint8_t bytes[] = {0x00, 0x71, 0x00, 0x1F};
    const SystemParameters p = SystemParameters::from_bytes(bytes, sizeof bytes);
    EXPECT_EQ(p.colour(0), 0x7100);
    EXPECT_EQ(p.colour(1), 0x1F00);
    EXPECT_EQ(p.colour(2), 0);
    EXPECT_EQ(p.field(Field::CurrentCentury), "");
    EXPECT_EQ(p.number(Field::CurrentCentury), 0);
    // 600 bytes are more than the 569 a record holds, so the surplus at the end has to be ignored
    // too.
    std::array<std::uint8_t, 600> junk;
    junk.fill(0xFF);  // no NUL anywhere: texts stop at their field's end
    const SystemParameters q = SystemParameters::from_bytes(junk.data(), junk.size());
    EXPECT_EQ(q.field(Field::DateFormat).size(), 5u);
    EXPECT_EQ(q.language(), Language::English);
}

TEST(SystemParameters, NumericFieldsReadIntoTheirRangeOrTheirDefault) {
    // A number out of range gives the field's default, not the nearest limit: EarlyWarning "-1"
    // gives 99, where clamping would give 0. Text without a number reads as 0, which EarlyWarning
    // accepts, so "x" gives 0 and not 99. Being between the limits is not always enough:
    // SlotsPerHour takes 4 and an empty text as 0, but turns 3 into 2, and the century 1950
    // becomes 1900.
    const struct {
        Field field;
        const char* text;
        int value;
    } table[] = {
        {Field::FirstDayOfWeek, "6", 6},       {Field::FirstDayOfWeek, "-3", 0},
        {Field::FirstDayOfWeek, "7", 0},       {Field::FirstDayOfWeek, "", 0},
        {Field::EarlyWarning, "0", 0},         {Field::EarlyWarning, "-1", 99},
        {Field::EarlyWarning, "100", 99},      {Field::EarlyWarning, "x", 0},
        {Field::CurrentCentury, "2000", 2000}, {Field::CurrentCentury, "0", 0},
        {Field::CurrentCentury, "-100", 1900}, {Field::CurrentCentury, "1950", 1900},
        {Field::SlotsPerHour, "4", 4},         {Field::SlotsPerHour, "3", 2},
        {Field::SlotsPerHour, "-2", 2},        {Field::SlotsPerHour, "", 0},
        {Field::PrintTimeFormat, "4", 4},      {Field::PrintTimeFormat, "0", 1},
        {Field::PrintTimeFormat, "5", 1},      {Field::StartOfWorkday, "12p", 12},
        {Field::StartOfWorkday, "13", 8},      {Field::EndOfWorkday, "-5p", 5},
        {Field::AutoSaveNumber, "N/A", 0},     {Field::AutoSaveNumber, "-999", -999},
        {Field::AutoSaveNumber, "9999", 9999},
    };
    SystemParameters p = SystemParameters::defaults(false, 2026);
    // One record serves the whole table, so each row also checks that nothing of the previous text
    // in its field shows through.
    for (const auto& row : table) {
        p.set_field(row.field, row.text);
        EXPECT_EQ(p.number(row.field), row.value)
            << field_info(row.field).name << " \"" << row.text << '"';
    }
}

TEST(SystemParameters, AnEmptyFileReadsAsAllZero) {
    // data() of an empty container may be null, so from_bytes() has to accept a size of zero
    // without reading through the pointer.
    const platform::Bytes none;
    const SystemParameters p = SystemParameters::from_bytes(none.data(), none.size());
    EXPECT_EQ(p.bytes(), (std::array<std::uint8_t, SystemParameters::kFileSize>{}));
    EXPECT_EQ(p.number(Field::FirstDayOfWeek), 0);
}

class ParameterFile : public ::testing::Test {
  protected:
    // path_ names a file that does not exist yet. Tests that want one there write it themselves.
    void SetUp() override {
        // mkdtemp() replaces the X's in place, so the template has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/qv-params-XXXXXX";
        dir_ = ::mkdtemp(name);
        path_ = dir_ + "/calparm.cp5";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_, path_;
};

TEST_F(ParameterFile, MissingFileRunsSetupThenWritesDefaults) {
    int runs = 0;
    auto p = load_parameters_at_startup(
        path_,
        [&] {
            ++runs;
            // A result other than 0 means that setup did not succeed. The defaults are written all
            // the same, so the program can start.
            return -1;
        },
        false, 2026);
    ASSERT_TRUE(p);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(platform::read_file(path_)->size(), 569u);
    EXPECT_EQ(p->field(Field::CurrentCentury), "2000");
    // Present now: read without running setup again.
    p = load_parameters_at_startup(
        path_,
        [&] {
            ++runs;
            return -1;
        },
        false, 2026);
    EXPECT_EQ(runs, 1);
}

TEST_F(ParameterFile, SetupThatSucceedsWithoutAFileDoesNotLoop) {
    // The callback reports success but writes nothing. The loader must not try again on that
    // account; it returns defaults, here the monochrome ones, whose colour 1 is 0x7000 and not
    // 0x7100.
    auto p = load_parameters_at_startup(
        path_, [] { return 0; }, true, 2026);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->colour(1), 0x7000);
}

TEST_F(ParameterFile, SetupThatWritesTheFileIsRead) {
    auto p = load_parameters_at_startup(
        path_,
        [&] {
            // The defaults have the date order 'm', so the 'd' checked below can come only from
            // the file that setup wrote.
            SystemParameters mine = SystemParameters::defaults(false, 2026);
            mine.set_field(Field::DateFormat, "dmy");
            return write_parameter_file(path_, mine) ? 0 : 1;
        },
        false, 2026);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->date_order(), 'd');
}

TEST_F(ParameterFile, UnwritableDirectoryFails) {
    // The directory "none" does not exist, so after the failed setup the defaults cannot be
    // written either. The loader then returns an empty result rather than settings that are not on
    // disk.
    EXPECT_FALSE(load_parameters_at_startup(
        dir_ + "/none/calparm.cp5", [] { return 1; }, false, 2026));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(ParameterFile, SameBytesLeaveTheFileAloneNewBytesReplaceIt) {
    SystemParameters p = SystemParameters::defaults(false, 2026);
    ASSERT_TRUE(write_parameter_file(path_, p));
    // A save that replaces the file renames a new one over it, which changes the inode number. The
    // number therefore tells a skipped write from one that put the same bytes in a new file.
    struct stat before {};
    ::stat(path_.c_str(), &before);
    ASSERT_TRUE(write_parameter_file(path_, p));
    struct stat same {};
    ::stat(path_.c_str(), &same);
    EXPECT_EQ(same.st_ino, before.st_ino);  // not replaced
    p.set_field(Field::DateFormat, "dmy");
    ASSERT_TRUE(write_parameter_file(path_, p));
    EXPECT_EQ(read_parameter_file(path_)->date_order(), 'd');
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// What a full disk or a crash leaves: a file cut before the settings it
// holds. Such a file is replaced as a missing one is; one that still holds
// every field the screens edit (they end at byte 454) is read as it stands.
TEST_F(ParameterFile, FileCutBeforeTheFieldsCountsAsMissing) {
    // The century 1900 and the order "dmy" both differ from the defaults for 2026, so the checks
    // below can tell settings read from the cut file from fresh ones.
    SystemParameters mine = SystemParameters::defaults(false, 1900);
    mine.set_field(Field::DateFormat, "dmy");
    const auto& full = mine.bytes();
    // 453 is one byte short of the end of the edited fields and 454 the first size accepted. 568
    // lacks just the last byte of a full record.
    const struct {
        std::size_t size;
        bool missing;
    } table[] = {{0, true}, {1, true}, {374, true}, {453, true}, {454, false}, {568, false}};
    for (const auto& row : table) {
        ASSERT_TRUE(platform::write_file_atomic(path_, full.data(), row.size));
        int runs = 0;
        const auto p = load_parameters_at_startup(
            path_,
            [&] {
                ++runs;
                return -1;
            },
            false, 2026);
        ASSERT_TRUE(p) << row.size;
        EXPECT_EQ(runs, row.missing ? 1 : 0) << row.size;
        const platform::Bytes on_disk = *platform::read_file(path_);
        if (row.missing) {
            const auto defaults = SystemParameters::defaults(false, 2026).bytes();
            EXPECT_EQ(on_disk, platform::Bytes(defaults.begin(), defaults.end())) << row.size;
            EXPECT_EQ(p->century(), 2000) << row.size;
            EXPECT_EQ(p->number(Field::EarlyWarning), 99) << row.size;
        } else {
            // A file that is long enough keeps its cut length: loading neither pads it to 569
            // bytes nor rewrites it.
            EXPECT_EQ(on_disk, platform::Bytes(full.begin(), full.begin() + row.size)) << row.size;
            EXPECT_EQ(p->date_order(), 'd') << row.size;
            EXPECT_EQ(p->century(), 1900) << row.size;
        }
    }
}

// A session's changes go into the file as another program left it: each
// setting the session changed is its own, every other stays as on disk.
TEST(ParameterChanges, OnlyWhatTheSessionChangedReplacesTheFilesSettings) {
    constexpr int kOptionsSlot = 1, kBackgroundSlot = 49;
    // The merge has three sides: read is what the session started from, on_disk is what another
    // program has since made of it, and session holds the edits. A setting counts as changed where
    // session differs from read.
    const SystemParameters read = SystemParameters::defaults(false, 2026);
    SystemParameters on_disk = read;
    on_disk.set_field(Field::EarlyWarning, "33");
    on_disk.set_colour(kOptionsSlot, 0x1E00);
    on_disk.set_driver_name(1, "ROLAND.PD5");
    on_disk.change_language(Language::German);

    EXPECT_EQ(merged_changes(on_disk, read, read).bytes(), on_disk.bytes());  // nothing changed

    SystemParameters session = read;
    session.set_field(Field::FirstDayOfWeek, "1");
    session.set_colour(kBackgroundSlot, 0x4700);
    session.set_driver_name(2, "EPSON6.PD5");
    // The expected record is on_disk plus the session's three edits, so comparing the whole arrays
    // also catches a setting that the merge overwrote without cause.
    SystemParameters expected = on_disk;
    expected.set_field(Field::FirstDayOfWeek, "1");
    expected.set_colour(kBackgroundSlot, 0x4700);
    expected.set_driver_name(2, "EPSON6.PD5");
    const SystemParameters merged = merged_changes(on_disk, read, session);
    EXPECT_EQ(merged.bytes(), expected.bytes());
    // The session's record is still English, but the session did not change the language, so the
    // German of the file stays.
    EXPECT_EQ(merged.language(), Language::German);

    // A yes/no answer changed here brings its language along, never mixed words.
    session.set_field(Field::JulianDate, "yes ");
    // The answers on disk are German, so the session's "yes " would not fit among them. The merged
    // record turns English as a whole and "ja  " in AutoSortData becomes "yes", while
    // EarlyWarning, which has no words, keeps the 33 from disk.
    const SystemParameters english = merged_changes(on_disk, read, session);
    EXPECT_EQ(english.field(Field::CalendarLanguage), "Eng");
    EXPECT_EQ(english.field(Field::JulianDate), "yes ");
    EXPECT_EQ(english.field(Field::AutoSortData), "yes");
    EXPECT_EQ(english.field(Field::EarlyWarning), "33");
}

TEST_F(ParameterFile, ChangesAreWrittenIntoTheFileAsItIsOnDisk) {
    const SystemParameters read = SystemParameters::defaults(false, 2026);
    SystemParameters other = read;
    other.set_field(Field::EarlyWarning, "33");
    ASSERT_TRUE(write_parameter_file(path_, other));
    SystemParameters session = read;
    session.set_field(Field::SlotsPerHour, "4");
    // EarlyWarning is 99 in both read and session, which marks it as unchanged, so the 33 on disk
    // survives.
    const auto written = write_parameter_changes(path_, read, session);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->field(Field::EarlyWarning), "33");
    EXPECT_EQ(written->field(Field::SlotsPerHour), "4");
    EXPECT_EQ(read_parameter_file(path_)->bytes(), written->bytes());

    ::unlink(path_.c_str());  // no file to merge into: the session's record is written
    // With the file gone nothing supplies the 33, so the record on disk has the session's 99
    // again.
    ASSERT_TRUE(write_parameter_changes(path_, read, session));
    EXPECT_EQ(read_parameter_file(path_)->bytes(), session.bytes());
}

}  // namespace
}  // namespace qv
