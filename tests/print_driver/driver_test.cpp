/*
 * Checks the 586-byte print driver record, its form on disk, the conversion of an older layout
 * and, where they are built, the shipped drivers. On disk an LF is written as CR LF and a Ctrl-Z
 * byte (26) ends the data, so saving refuses a record that holds that byte. load_driver accepts a
 * short file and fills what it covers, while load_complete_driver refuses it and leaves the buffer
 * alone. Load tests fill the buffer with 0xEE beforehand, which tells bytes that were read from
 * bytes left untouched. Failures come back as a DriverResult holding a code and the lines of a
 * message.
 */
#include "print_driver/driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {
namespace {

namespace fs = std::filesystem;

// The size goes along with the pointer, so NUL bytes become part of the string and do not end it.
// The parameter is generic because current records, older records and string blocks all pass
// through here.
std::string bytes_text(const auto& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Every LF written as CR LF, as a DOS program writes a driver file.
std::string text_mode(std::string_view record) {
    std::string out;
    for (const char c : record) {
        // The CR is added even after another CR, so CR LF in the record is CR CR LF in the file.
        // Reading drops one CR and gives back the same bytes.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A fill that is not zero also shows whether a field was really cleared.
PrintDriver filled_with(std::uint8_t byte) {
    PrintDriver::Bytes bytes;
    bytes.fill(byte);
    return PrintDriver::from_bytes(bytes);
}

class DriverFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qv-driver-XXXXXX";
        dir_ = std::string(::mkdtemp(name)) + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes just as given. A test that wants the form on disk applies text_mode first.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ + name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::string dir_;
};

TEST(PrintDriverRecord, FieldsLieAtTheirOffsetsLittleEndian) {
    PrintDriver d;
    d.set_description("Test printer");
    d.set_box_height(13);
    // The two bytes of 0x0102 differ, which makes their order visible: 0x02 at 40 and 0x01 at 41.
    // Likewise -2 is 0xFFFE, so 0xFE comes first at 42.
    d.set_normal_width(0x0102);
    d.set_compressed_width(-2);
    d.set_printer_filter_mode(PrinterFilterMode::Lq);
    // Tab positions are 16-bit numbers from offset 46, so number 7 lies at 46 + 2 * 7 = 60.
    d.set_tab_position(7, 77);
    // The strings start at 77 and take 31 bytes each: TabAdvance, the eighth, lies at 77 + 7 * 31
    // = 294 and SixLinesPerInch, the sixteenth, at 77 + 15 * 31 = 542.
    d.set_string(DriverString::InitString1, "\x1b@");
    // The literal is split because \x1b2 would be read as one hex escape. Other literals below are
    // split for the same reason.
    d.set_string(DriverString::SixLinesPerInch,
                 "\x1b"
                 "2");
    d.set_tab_logic(TabLogic::DotMatrix);
    d.set_box_chars(kNormalBoxChars);
    const auto& b = d.bytes();
    EXPECT_EQ(bytes_text(b).substr(0, 13), std::string("Test printer\0", 13));
    EXPECT_EQ(b[38], 13);
    EXPECT_EQ(b[40], 0x02);
    EXPECT_EQ(b[41], 0x01);
    EXPECT_EQ(b[42], 0xFE);
    EXPECT_EQ(b[43], 0xFF);
    EXPECT_EQ(b[44], 2);
    EXPECT_EQ(b[60], 77);
    EXPECT_EQ(bytes_text(b).substr(77, 3), std::string("\x1b@\0", 3));
    EXPECT_EQ(bytes_text(b).substr(542, 3), std::string("\x1b"
                                                        "2\0",
                                                        3));
    EXPECT_EQ(b[573], '1');
    // Eleven box characters fill the offsets from 574 to 584, after the tab logic at 573.
    EXPECT_EQ(b[574], 218);
    EXPECT_EQ(b[584], 192);
    EXPECT_EQ(d.compressed_width(), -2);
}

TEST(PrintDriverRecord, StringsHoldThirtyBytesAndTheirNul) {
    PrintDriver d = filled_with(0xEE);
    const std::string thirty(30, 'x');
    EXPECT_TRUE(d.set_string(DriverString::TabAdvance, thirty));
    EXPECT_EQ(d.string(DriverString::TabAdvance), thirty);
    // The field starts at 294, and its 31st byte is the NUL that ends a string of full length.
    EXPECT_EQ(d.bytes()[294 + 30], 0);
    EXPECT_EQ(d.string(DriverString::ItalicOn), std::string(31, '\xEE'))
        << "a field without its NUL is read no further than its own 31 bytes";

    // A string of 31 characters is refused as a whole and not cut to fit, so the earlier text
    // stays.
    EXPECT_FALSE(d.set_string(DriverString::TabAdvance, thirty + "y"));
    EXPECT_EQ(d.string(DriverString::TabAdvance), thirty);
    // A shorter string clears the rest of its field: two characters and 29 NUL bytes, with none of
    // the old x left over.
    d.set_string(DriverString::TabAdvance, "ab");
    EXPECT_EQ(bytes_text(d.bytes()).substr(294, 31), std::string("ab") + std::string(29, '\0'));
}

TEST(PrintDriverRecord, FilterTableFollowsTheFilterMode) {
    // Modes 1 and 2 select tables 0 and 1. Mode 0 and numbers that name no mode, which a file may
    // well contain, select none.
    const std::pair<std::int16_t, std::optional<int>> cases[] = {
        {0, std::nullopt}, {1, 0}, {2, 1}, {3, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [status, table] : cases) {
        PrintDriver d;
        d.set_printer_filter_mode(static_cast<PrinterFilterMode>(status));
        EXPECT_EQ(d.filter_table(), table) << "MPM Status " << status;
    }
}

TEST_F(DriverFiles, DriverWrittenAndReadBackIsIdenticalWithLfBytesAsCrLf) {
    PrintDriver d;
    d.set_description("Line feeds everywhere");
    d.set_box_height(10);
    for (int i = 0; i < 8; ++i) d.set_tab_position(i, static_cast<std::int16_t>(10 * i));
    d.set_string(DriverString::FormFeed, "\r\n\x0c");
    d.set_string(DriverString::InitString2, "\x1b\n");
    d.set_box_chars(kGeminiBoxChars);
    ASSERT_TRUE(save_driver(dir_, "LF.PD5", d).ok());

    const std::string file = read("LF.PD5");
    const auto lf_bytes = std::count(d.bytes().begin(), d.bytes().end(), '\n');
    EXPECT_EQ(lf_bytes, 4);  // Box Height 10, tab position 10, two in strings
    EXPECT_EQ(file.size(), PrintDriver::kSize + lf_bytes);
    EXPECT_EQ(file, text_mode(bytes_text(d.bytes())));
    // Box Height is a 16-bit number at offset 38. Its low byte 10 equals LF and gets a CR in
    // front, and the high byte 0 follows.
    EXPECT_EQ(file.substr(38, 3), std::string("\r\n\0", 3)) << "Box Height 10 gets its CR";

    // Since the buffer starts out as 0xEE throughout, the comparison below also shows that the
    // load reached the whole record.
    PrintDriver buffer = filled_with(0xEE);
    ASSERT_TRUE(load_driver(dir_, "LF.PD5", buffer).ok());
    EXPECT_EQ(buffer, d);
    EXPECT_EQ(buffer.tab_position(1), 10);
}

TEST_F(DriverFiles, ReadingUndoesTextModeAndStopsAtCtrlZ) {
    struct Case {
        const char* what;
        std::string file;
        std::string expected_start;  // the rest of the buffer keeps 0xEE
    };
    const Case cases[] = {
        {"CR LF is read as LF", "A\r\nB", "A\nB"},
        {"a CR without LF stays", "A\rB\r", "A\rB\r"},
        {"Ctrl-Z ends the data",
         "AB\x1a"
         "CD",
         "AB"},
        {"a short file fills what it holds", "xyz", "xyz"},
        {"a longer file gives its first 586 bytes", std::string(600, 'q'), std::string(586, 'q')},
    };
    for (const auto& c : cases) {
        write("CASE.PD5", c.file);
        PrintDriver buffer = filled_with(0xEE);
        ASSERT_TRUE(load_driver(dir_, "CASE.PD5", buffer).ok()) << c.what;
        std::string expected = c.expected_start;
        // What the file did not reach must still be 0xEE: after "xyz" that is 583 bytes. The case
        // of 600 bytes already expects 586, so nothing is added.
        expected.resize(PrintDriver::kSize, '\xEE');
        EXPECT_EQ(bytes_text(buffer.bytes()), expected) << c.what;
    }
}

// A calendar prints only with a whole record: data cut short or ended by a
// Ctrl-Z byte is refused with the reason, and the buffer stays.
TEST_F(DriverFiles, CalendarsRefuseADriverThatDoesNotFillTheRecord) {
    PrintDriver d;
    d.set_description("whole");
    ASSERT_TRUE(save_driver(dir_, "WHOLE.PD5", d).ok());
    const std::string whole = read("WHOLE.PD5");
    struct Case {
        std::string file;
        std::string reason;  // empty: loaded
    };
    // No LF comes before the places where the file is cut, so 100 bytes of the file are also 100
    // bytes of the record. In the last case one byte is replaced and the length kept, so the
    // Ctrl-Z alone ends the data early.
    const Case cases[] = {
        {whole, ""},
        {whole + "more", ""},
        {whole.substr(0, 100), "The file ends after 100 of its 586 bytes;"},
        {"", "The file ends after 0 of its 586 bytes;"},
        {whole.substr(0, 200) + "\x1a" + whole.substr(201),
         "A Ctrl-Z byte ends its data after 200 bytes;"},
    };
    for (const auto& c : cases) {
        write("CASE.PD5", c.file);
        PrintDriver buffer = filled_with(0xEE);
        const PrintDriver before = buffer;
        const DriverResult result = load_complete_driver(dir_, "CASE.PD5", buffer);
        if (c.reason.empty()) {
            EXPECT_TRUE(result.ok());
            EXPECT_EQ(buffer.description(), "whole");
            continue;
        }
        EXPECT_EQ(result.code, 12) << c.reason;
        ASSERT_TRUE(result.failure) << c.reason;
        EXPECT_EQ(result.failure->title, "Oooops");
        EXPECT_EQ(result.failure->lines,
                  (std::array<std::string, 3>{"The print driver CASE.PD5 is damaged!", c.reason,
                                              "please repair it or choose another driver."}));
        EXPECT_EQ(buffer, before) << c.reason;
    }
    // A missing file is reported as by load_driver, with the path and the mode in the top line,
    // and not as a damaged driver.
    PrintDriver buffer;
    EXPECT_EQ(load_complete_driver(dir_, "NONE.PD5", buffer).failure->top_line,
              "Opening **" + dir_ + "NONE.PD5** as **r**");
}

TEST_F(DriverFiles, DriverNamesAreFoundWithoutRegardToCase) {
    PrintDriver d;
    d.set_description("found");
    ASSERT_TRUE(save_driver(dir_, "EPSON.PD5", d).ok());
    PrintDriver buffer;
    // Where the file system tells upper from lower case, opening this name as given would fail.
    ASSERT_TRUE(load_driver(dir_, "epson.pd5", buffer).ok());
    EXPECT_EQ(buffer.description(), "found");
}

TEST_F(DriverFiles, MissingFileGivesTheOoopsLinesAndKeepsTheBuffer) {
    PrintDriver buffer = filled_with(0x41);
    const PrintDriver before = buffer;
    const DriverResult result = load_driver(dir_, "NONE.PD5", buffer);
    EXPECT_EQ(result.code, 12);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->top_line, "Opening **" + dir_ + "NONE.PD5** as **r**");
    EXPECT_EQ(result.failure->title, "Oooops");
    EXPECT_EQ(result.failure->lines,
              (std::array<std::string, 3>{"There is something definitely amiss! The file ",
                                          "that you just selected cannot be read! Please ",
                                          "report this problem to Vantrel."}));
    EXPECT_EQ(buffer, before);

    // The converter must not clear its output before the older file has been read, or a failure
    // would cost the caller the driver in the buffer.
    const DriverResult converted = convert_older_driver_file(dir_, "OLD.PD5", buffer);
    EXPECT_EQ(converted.code, 12);
    EXPECT_EQ(converted.failure->top_line, "Opening **" + dir_ + "OLD.PD5** as **r**");
    EXPECT_EQ(buffer, before);
}

TEST_F(DriverFiles, UnwritableFileGivesTheOoopsLinesWithModeW) {
    // The directory does not exist, so the open for writing fails and the top line names mode w.
    const DriverResult result = save_driver(dir_ + "nodir/", "NEW.PD5", PrintDriver{});
    EXPECT_EQ(result.code, 12);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->top_line, "Opening **" + dir_ + "nodir/NEW.PD5** as **w**");
    EXPECT_EQ(result.failure->title, "Oooops");
}

TEST_F(DriverFiles, RecordHoldingCtrlZIsNotSavedAndTheFileStays) {
    struct Case {
        // A plain function pointer is enough, as none of the lambdas captures anything. Each one
        // spoils a single field of a fresh driver, so the label in the message can be checked
        // against it.
        void (*change)(PrintDriver&);
        const char* label;
    };
    // A number is refused when either of its bytes is 26, not just when its value is: 0x11A is
    // 282, but its low byte is 0x1A.
    const Case cases[] = {
        {[](PrintDriver& d) { d.set_box_height(26); }, "Box Height"},
        {[](PrintDriver& d) { d.set_tab_position(2, 26); }, "Tab Positions"},
        {[](PrintDriver& d) { d.set_tab_position(7, 0x11A); }, "Tab Positions"},
        {[](PrintDriver& d) { d.set_string(DriverString::InitString1, "\x1b\x1a"); },
         "Init String 1"},
        {[](PrintDriver& d) { d.set_string(DriverString::SixLinesPerInch, "\x1a"); },
         "6 Lines per Inch"},
        {[](PrintDriver& d) {
             d.set_box_chars({26, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
         },
         "box characters"},
        {[](PrintDriver& d) { d.set_description("Ctrl\x1aZ"); }, "Description"},
        {[](PrintDriver& d) { d.bytes()[PrintDriver::kLastReservedAt] = 26; }, "reserved bytes"},
    };
    // The check must come before this file is opened for writing, because the open alone could
    // empty it.
    write("KEEP.PD5", "old driver");
    for (const auto& c : cases) {
        PrintDriver d;
        c.change(d);
        const DriverResult result = save_driver(dir_, "KEEP.PD5", d);
        EXPECT_EQ(result.code, 12) << c.label;
        ASSERT_TRUE(result.failure) << c.label;
        // The top line is empty because no open has failed, so there is no path or mode to report.
        EXPECT_EQ(result.failure->top_line, "");
        EXPECT_EQ(result.failure->lines[0], "This print driver cannot be saved! The byte 26");
        EXPECT_EQ(result.failure->lines[1],
                  "(Ctrl-Z) in \"" + std::string(c.label) + "\" would cut the file short.");
        EXPECT_EQ(read("KEEP.PD5"), "old driver") << c.label;
    }
    // Here no file exists beforehand, and the refusal must not leave an empty one behind.
    EXPECT_FALSE(save_driver(dir_, "FRESH.PD5",
                             [] {
                                 PrintDriver d;
                                 d.set_box_height(26);
                                 return d;
                             }())
                     .ok());
    EXPECT_FALSE(fs::exists(dir_ + "FRESH.PD5"));
}

// An older driver: numbers 10, 20, filter mode 1, 40, 50; description; eight strings;
// eleven box characters as 16-bit numbers.
std::string older_driver_bytes() {
    // The array starts out as zeros, so each string has its NUL and the high bytes of the five
    // numbers are 0. The layout is five 16-bit numbers, the description at 10, eight strings of 31
    // bytes from 46, and box characters from 46 + 8 * 31 = 294.
    OlderPrintDriver::Bytes b{};
    const std::int16_t numbers[] = {10, 20, 1, 40, 50};
    for (int i = 0; i < 5; ++i) {
        b[2 * i] = static_cast<std::uint8_t>(numbers[i]);
    }
    const std::string description = "Old Epson";
    std::copy(description.begin(), description.end(), b.begin() + 10);
    // The string "\x1b\n" and the first number, 10, each hold an LF byte, so the CR LF form
    // differs from the plain bytes. The eighth string, "extra", shows later whether it is dropped.
    const std::string strings[] = {"\x0e", "\x14",  "\x0f",   "\x12",
                                   "\x0c", "\x1b@", "\x1b\n", "extra"};
    for (int i = 0; i < 8; ++i)
        std::copy(strings[i].begin(), strings[i].end(), b.begin() + 46 + 31 * i);
    for (int i = 0; i < 11; ++i) {
        b[294 + 2 * i] = kPlainBoxChars[i];
        b[295 + 2 * i] = 0x01;  // high bytes are not used
    }
    return bytes_text(b);
}

TEST_F(DriverFiles, OlderDriverIsConvertedWithGeometryThatFitsItsTabs) {
    write("OLD.PD5", text_mode(older_driver_bytes()));
    PrintDriver converted = filled_with(0xEE);
    ASSERT_TRUE(convert_older_driver_file(dir_, "OLD.PD5", converted).ok());

    EXPECT_EQ(converted.description(), "Old Epson");
    EXPECT_EQ(converted.string(DriverString::DoubleWidth), "\x0e");
    EXPECT_EQ(converted.string(DriverString::UndoDoubleWidth), "\x14");
    EXPECT_EQ(converted.string(DriverString::CompressedPrint), "\x0f");
    EXPECT_EQ(converted.string(DriverString::UnCompressed), "\x12");
    EXPECT_EQ(converted.string(DriverString::FormFeed), "\x0c");
    EXPECT_EQ(converted.string(DriverString::InitString1), "\x1b@");
    EXPECT_EQ(converted.string(DriverString::InitString2), "\x1b\n");
    // The older layout gives no values for these strings, so the converter has to clear the 0xEE
    // bytes itself.
    for (const auto cleared : {DriverString::TabAdvance, DriverString::ItalicOn,
                               DriverString::BoldOff, DriverString::UnderlineOff,
                               DriverString::EightLinesPerInch, DriverString::SixLinesPerInch}) {
        EXPECT_EQ(converted.string(cleared), "") << driver_string_label(cleared);
    }
    EXPECT_EQ(converted.box_chars(), kPlainBoxChars);
    // The older file's numbers do not set the geometry. Each tab step is a box of 10 characters
    // and its rule, which gives 0, 11, 22 and so on up to 77.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(converted.tab_position(i), 11 * i);
    EXPECT_EQ(converted.box_height(), 13);
    // Seven boxes of (78 - 8) / 7 = 10 characters put the rules on the tab positions.
    EXPECT_EQ(converted.normal_width(), 78);
    // Compressed, the same formula gives wider boxes: (127 - 8) / 7 = 17 characters.
    EXPECT_EQ(converted.compressed_width(), 127);
    // The older file says mode 1, yet a conversion turns the filter off, unlike
    // read_driver_of_either_layout, which keeps it.
    EXPECT_EQ(converted.printer_filter_mode(), PrinterFilterMode::Disabled);
    EXPECT_EQ(converted.first_number(), 0);
    EXPECT_EQ(converted.orientation(), 'p');
    EXPECT_EQ(converted.bytes()[PrintDriver::kReservedNumbersAt], 0);

    // The parameter file's string block: the seven named strings, the eighth empty.
    const auto block = older_string_block(converted);
    // The block lists the strings in the older file's order, so its first 217 bytes match that
    // file from offset 46, though the current record keeps them elsewhere.
    EXPECT_EQ(bytes_text(block).substr(0, 7 * 31), older_driver_bytes().substr(46, 7 * 31));
    EXPECT_EQ(bytes_text(block).substr(7 * 31), std::string(31, '\0'));
}

TEST_F(DriverFiles, OlderDriverReadsItsNumbersAndStopsAtCtrlZ) {
    std::string bytes = older_driver_bytes();
    bytes[280] = '\x1a';  // after the seventh string, before the box characters
    write("old.pd5", text_mode(bytes));
    // The file was written as old.pd5, so this also needs a search that ignores case.
    const auto older = read_older_driver(dir_ + "OLD.PD5");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->number(0), 10);
    EXPECT_EQ(older->printer_filter_mode(), 1);
    EXPECT_EQ(older->string(6), "\x1b\n");
    // Numbers and strings before the Ctrl-Z are read as usual, and what lies behind it stays 0.
    EXPECT_EQ(older->box_char(0), 0) << "the data ended before the box characters";
}

TEST_F(DriverFiles, EitherLayoutIsReadByItsOwnLength) {
    write("OLD.PD5", text_mode(older_driver_bytes()));
    const auto older = read_driver_of_either_layout(dir_ + "OLD.PD5");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->string(DriverString::InitString2), "\x1b\n");
    EXPECT_EQ(older->printer_filter_mode(), PrinterFilterMode::NonLq)
        << "the older file's filter table stays";

    PrintDriver current = filled_with(0);
    current.set_printer_filter_mode(PrinterFilterMode::Lq);
    // Tab position 10 puts one LF byte into the record, which makes the file 587 bytes long. It
    // must still be recognized as the current layout.
    current.set_tab_position(1, 10);
    ASSERT_TRUE(save_driver(dir_, "NEW.PD5", current).ok());
    EXPECT_EQ(read_driver_of_either_layout(dir_ + "NEW.PD5"), current);
    EXPECT_FALSE(read_driver_of_either_layout(dir_ + "NONE.PD5"));
}

TEST_F(DriverFiles, NoNameIsNoFile) {
    PrintDriver buffer;
    // With an empty name the path would be the directory itself, so this has to fail like any file
    // that cannot be read.
    EXPECT_EQ(load_driver(dir_, "", buffer).code, kDriverFailed);
}

TEST(CalendarDrivers, EachCalendarUsesItsEntry) {
    const CalendarDriverNames names{"DAY.PD5", "MONTH.PD5", "YEAR.PD5"};
    // Three entries serve five kinds: weekly shares the daily driver, and browse shares the
    // monthly one.
    const std::pair<CalendarKind, const char*> cases[] = {
        {CalendarKind::Daily, "DAY.PD5"},     {CalendarKind::Weekly, "DAY.PD5"},
        {CalendarKind::Monthly, "MONTH.PD5"}, {CalendarKind::Browse, "MONTH.PD5"},
        {CalendarKind::Yearly, "YEAR.PD5"},
    };
    for (const auto& [kind, name] : cases) EXPECT_EQ(names.for_calendar(kind), name);
}

#ifdef QV_DRIVERS_BUILT
// Needs the driver files in the share directory under QV_BINARY_DIR, so it is compiled only when
// QV_DRIVERS_BUILT is defined.
TEST(ShippedDrivers, LoadAndHoldPlausibleValues) {
    struct Expected {
        const char* name;
        TabLogic logic;
        PrinterFilterMode filter_mode;
        const char* line_spacing;  // the command in Init String 2
        int page_lines;            // lines of the page at that spacing
        const BoxCharSet* box;
    };
    const Expected drivers[] = {
        {"EPSON.PD5", TabLogic::DotMatrix, PrinterFilterMode::NonLq,
         "\x1b"
         "0",
         87, &kNormalBoxChars},
        {"EPSON6.PD5", TabLogic::DotMatrix, PrinterFilterMode::NonLq,
         "\x1b"
         "2",
         65, &kNormalBoxChars},
        {"EPSONLQ.PD5", TabLogic::DotMatrix, PrinterFilterMode::Lq,
         "\x1b"
         "0",
         87, &kNormalBoxChars},
        {"EPSONLQ6.PD5", TabLogic::DotMatrix, PrinterFilterMode::Lq,
         "\x1b"
         "2",
         65, &kNormalBoxChars},
        {"HPLJIIPP.PD5", TabLogic::Laser, PrinterFilterMode::Disabled, "\x1b&l8D", 80,
         &kNormalBoxChars},
        {"HPLJIIPL.PD5", TabLogic::Laser, PrinterFilterMode::Disabled, "\x1b&l8D", 60,
         &kNormalBoxChars},
        {"HPLJP6.PD5", TabLogic::Laser, PrinterFilterMode::Disabled, "\x1b&l6D", 60,
         &kNormalBoxChars},
        {"ROLAND.PD5", TabLogic::DotMatrix, PrinterFilterMode::Disabled,
         "\x1b"
         "0",
         87, &kPlainBoxChars},
        {"ROLAND6.PD5", TabLogic::DotMatrix, PrinterFilterMode::Disabled,
         "\x1b"
         "2",
         65, &kPlainBoxChars},
    };
    const std::string share = std::string(QV_BINARY_DIR) + "/share/";
    for (const auto& e : drivers) {
        SCOPED_TRACE(e.name);
        PrintDriver d;
        ASSERT_TRUE(load_driver(share, e.name, d).ok());
        EXPECT_FALSE(d.description().empty());
        EXPECT_EQ(d.tab_logic(), e.logic);
        EXPECT_EQ(d.printer_filter_mode(), e.filter_mode);
        EXPECT_EQ(d.box_chars(), *e.box);
        // A byte 26 in a field would keep a user from saving the driver again.
        EXPECT_FALSE(d.field_with_ctrl_z());

        // The rules of seven boxes stand on the tab positions; compressed
        // boxes hold more; a five-week month fits the page.
        const int box = (d.normal_width() - 8) / 7;
        EXPECT_GE(box, 10) << "the weekday names need ten characters";
        // A step is one box and the rule beside it: boxes of 10 characters put the rules at 0, 11,
        // 22 up to 77.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.tab_position(i), i * (box + 1));
        EXPECT_GT((d.compressed_width() - 8) / 7, box);
        EXPECT_EQ(d.page_lines(), e.page_lines);
        // Each of the five weeks takes the box height and 3 lines, and the page 4 more. A height
        // of 13 needs 5 * 16 + 4 = 84 lines, which fits 87 but not 80; at 60 lines the height can
        // be 8 at most.
        EXPECT_LE(5 * (d.box_height() + 3) + 4, e.page_lines);
        EXPECT_GE(d.box_height(), 5);

        for (int i = 0; i < kDriverStrings; ++i) {
            EXPECT_FALSE(d.string(static_cast<DriverString>(i)).empty())
                << driver_string_label(static_cast<DriverString>(i));
        }
        EXPECT_EQ(d.string(DriverString::InitString1)[0], '\x1b');
        EXPECT_NE(d.string(DriverString::InitString2).find(e.line_spacing), std::string::npos);
        EXPECT_EQ(d.string(DriverString::FormFeed), "\x0c");
        // The laser string has room for a column of three digits, while ESC D is followed by tab
        // stops sent as single bytes. This is why a position of 10 matters for one kind of printer
        // and not for the other.
        if (e.logic == TabLogic::Laser) {
            EXPECT_EQ(d.string(DriverString::TabAdvance), "\x1b&a000C");
        } else {
            EXPECT_EQ(d.string(DriverString::TabAdvance),
                      "\x1b"
                      "D");
        }
    }
}
#endif

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(DriverSaveRefusal, BytesThatCannotBeStoredOrPrintedAreNamed) {
    PrintDriver laser;
    laser.set_tab_logic(TabLogic::Laser);
    laser.set_tab_position(1, 10);  // a column number of three digits on a laser printer
    EXPECT_FALSE(driver_save_refusal(laser));

    // The copy differs in the tab logic alone, so that is what decides. As a single byte, position
    // 10 would reach the printer as an LF.
    PrintDriver dot_matrix = laser;
    dot_matrix.set_tab_logic(TabLogic::DotMatrix);
    ASSERT_TRUE(driver_save_refusal(dot_matrix));
    EXPECT_NE(driver_save_refusal(dot_matrix)->lines[1].find("\"Tab Positions\""),
              std::string::npos);

    // The LF is the value that belongs to ESC 3, and this refusal applies to a laser driver too.
    // save_driver accepted strings with an LF in the round-trip test, so driver_save_refusal is
    // the stricter check and has to be asked separately.
    PrintDriver line_feed = laser;
    line_feed.set_string(DriverString::SixLinesPerInch,
                         "\x1b"
                         "3\n");
    ASSERT_TRUE(driver_save_refusal(line_feed));
    EXPECT_NE(driver_save_refusal(line_feed)->lines[1].find("\"6 Lines per Inch\""),
              std::string::npos);

    PrintDriver ctrl_z = laser;
    // The low byte of this width is Ctrl-Z, which would end the file's data in the middle of the
    // record.
    ctrl_z.set_normal_width(26);
    ASSERT_TRUE(driver_save_refusal(ctrl_z));
    EXPECT_NE(driver_save_refusal(ctrl_z)->lines[1].find("\"Normal Width\""), std::string::npos);
}

}  // namespace
}  // namespace qv
