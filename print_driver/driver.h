// Print drivers: the 586-byte `PrintDriver` record of a "*.pd5" file, kept as
// the file's bytes behind named accessors, and its loading, saving and the
// conversion of the older 316-byte layout.
//
//   offset 0    description        35 characters and a NUL
//   offset 36   first number       reserved, written 0
//   offset 38   Box Height, Normal Width, Compressed Width, MPM Status
//   offset 46   Tab Positions      eight numbers
//   offset 62   reserved           seven numbers, written 0
//   offset 76   orientation        'p' after a conversion
//   offset 77   control strings    sixteen NUL-terminated fields of 31 bytes,
//                                  in the order of `DriverString`
//   offset 573  Tab Logic          '0' Laser, '1' Dot Matrix
//   offset 574  box characters     eleven, in the order of `BoxChar`
//   offset 585  reserved
//
// Numbers are 16-bit little-endian signed. A file holds the record written in
// DOS text mode (each LF as CR LF); reading undoes that and stops at Ctrl-Z,
// so the bytes of the record after that point keep what the buffer held.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int kDriverOk = 0;
inline constexpr int kDriverFailed = 12;
inline constexpr const char* kDefaultDriverName = "EPSON.PD5";
inline constexpr const char* kDriverPattern = "*.pd5";

// The control strings, in their order in the record.
enum class DriverString : int {
    InitString1,
    InitString2,
    CompressedPrint,
    UnCompressed,
    DoubleWidth,
    UndoDoubleWidth,
    FormFeed,
    TabAdvance,
    ItalicOn,
    ItalicOff,
    BoldOn,
    BoldOff,
    UnderlineOn,
    UnderlineOff,
    EightLinesPerInch,
    SixLinesPerInch,
};
inline constexpr int kDriverStrings = 16;

// The label of a control string on the printer setup screen ("Init String 1").
std::string_view driver_string_label(DriverString which);

// The box characters, in their order in the record: ┌ ─ ┐ │ ├ ┬ ┤ ┴ ┼ ┘ └.
enum class BoxChar : int {
    TopLeft,
    Horizontal,
    TopRight,
    Vertical,
    LeftTee,
    TopTee,
    RightTee,
    BottomTee,
    Cross,
    BottomRight,
    BottomLeft,
};
inline constexpr int kBoxChars = 11;
using BoxCharSet = std::array<std::uint8_t, kBoxChars>;

// The three sets the printer setup offers.
inline constexpr BoxCharSet kNormalBoxChars{218, 196, 191, 179, 195, 194, 180, 193, 197, 217, 192};
inline constexpr BoxCharSet kPlainBoxChars{'!', '-', '+', '|', '|', '-', '|', '-', '+', '+', '+'};
inline constexpr BoxCharSet kGeminiBoxChars{240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250};

// "MPM Status" on the printer setup screen: whether the printer filter is
// installed while a calendar prints, and with the table for 9-pin (NonLq) or
// 24-pin, letter-quality (Lq) printers.
enum class PrinterFilterMode : std::int16_t { Disabled = 0, NonLq = 1, Lq = 2 };
enum class TabLogic : std::uint8_t { Laser = '0', DotMatrix = '1' };

class PrintDriver {
  public:
    static constexpr std::size_t kSize = 586;
    static constexpr std::size_t kDescriptionAt = 0, kDescriptionSize = 36;
    static constexpr std::size_t kFirstNumberAt = 36, kBoxHeightAt = 38, kNormalWidthAt = 40,
                                 kCompressedWidthAt = 42, kPrinterFilterModeAt = 44,
                                 kTabPositionsAt = 46, kReservedNumbersAt = 62, kOrientationAt = 76,
                                 kStringsAt = 77, kTabLogicAt = 573, kBoxCharsAt = 574,
                                 kLastReservedAt = 585;
    static constexpr std::size_t kStringSize = 31, kMaxStringLength = 30;
    static constexpr int kTabPositions = 8, kReservedNumbers = 7;

    using Bytes = std::array<std::uint8_t, kSize>;

    static PrintDriver from_bytes(const Bytes& bytes) {
        PrintDriver d;
        d.bytes_ = bytes;
        return d;
    }
    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

    // Up to 35 characters; a longer text is cut.
    std::string description() const;
    void set_description(std::string_view text);

    std::int16_t first_number() const { return number_at(kFirstNumberAt); }
    std::int16_t box_height() const { return number_at(kBoxHeightAt); }
    void set_box_height(std::int16_t lines) { set_number_at(kBoxHeightAt, lines); }
    std::int16_t normal_width() const { return number_at(kNormalWidthAt); }
    void set_normal_width(std::int16_t chars) { set_number_at(kNormalWidthAt, chars); }
    std::int16_t compressed_width() const { return number_at(kCompressedWidthAt); }
    void set_compressed_width(std::int16_t chars) { set_number_at(kCompressedWidthAt, chars); }

    PrinterFilterMode printer_filter_mode() const {
        return static_cast<PrinterFilterMode>(number_at(kPrinterFilterModeAt));
    }
    void set_printer_filter_mode(PrinterFilterMode status) {
        set_number_at(kPrinterFilterModeAt, static_cast<std::int16_t>(status));
    }
    // The printer filter's table for this driver: 0 for Non-LQ, 1 for LQ;
    // nothing when the filter stays out (Disabled, or a value naming no table).
    std::optional<int> filter_table() const;

    // Tab position i (0-7): the left edges of the seven boxes, then the right rule.
    std::int16_t tab_position(int i) const { return number_at(kTabPositionsAt + 2 * i); }
    void set_tab_position(int i, std::int16_t column) {
        set_number_at(kTabPositionsAt + 2 * i, column);
    }

    std::uint8_t orientation() const { return bytes_[kOrientationAt]; }
    void set_orientation(std::uint8_t letter) { bytes_[kOrientationAt] = letter; }

    // The bytes of a control string up to its NUL (at most 31, even when a
    // damaged file left the field without one).
    std::string string(DriverString which) const;
    // "Tab / Advance" with a column (0-99) in its three digits, blank-padded
    // when the string is too short to hold them.
    std::string tab_advance_to(int column) const;
    // Stores at most 30 bytes and clears the rest of the field; false when
    // the text had to be cut.
    bool set_string(DriverString which, std::string_view bytes);

    TabLogic tab_logic() const { return static_cast<TabLogic>(bytes_[kTabLogicAt]); }
    void set_tab_logic(TabLogic logic) { bytes_[kTabLogicAt] = static_cast<std::uint8_t>(logic); }

    std::uint8_t box_char(BoxChar which) const {
        return bytes_[kBoxCharsAt + static_cast<std::size_t>(which)];
    }
    BoxCharSet box_chars() const;
    void set_box_chars(const BoxCharSet& set);

    // The lines of one page at the spacing the init strings set: the driver's
    // "8 Lines per Inch" string among them gives 8 a inch, else 6 (where
    // printers start); on a dot-matrix printer's 11-inch form (below its
    // first line's place, one line down), or a laser page's 10 printable
    // inches (7.5 in landscape, PCL's ESC &l1O).
    int page_lines() const;

    // The screen label of the first field holding the byte 26 (Ctrl-Z), which
    // would end the data when the file is read back; nothing when there is none.
    std::optional<std::string_view> field_with_ctrl_z() const;

    friend bool operator==(const PrintDriver&, const PrintDriver&) = default;

  private:
    std::int16_t number_at(std::size_t offset) const;
    void set_number_at(std::size_t offset, std::int16_t value);
    static std::size_t string_at(DriverString which) {
        return kStringsAt + kStringSize * static_cast<std::size_t>(which);
    }

    Bytes bytes_{};
};

// The numbers the printer setup takes for a driver. A box line table holds
// 16 lines; widths leave a box at least one character; a tab is one byte of
// the dot-matrix tab list; a box character below 32 would be a printer
// control (a form feed splits pages, a NUL cuts lines).
struct DriverNumberRange {
    int low, high;
    bool holds(int value) const { return value >= low && value <= high; }
};
inline constexpr DriverNumberRange kBoxHeightRange{1, 16};
inline constexpr DriverNumberRange kPrintWidthRange{15, 255};
inline constexpr DriverNumberRange kTabPositionRange{0, 255};
inline constexpr DriverNumberRange kBoxCharRange{32, 255};

// The older layout, 316 bytes: five numbers (the third is the printer filter mode),
// the description, eight control strings and the eleven box characters as
// 16-bit numbers.
class OlderPrintDriver {
  public:
    static constexpr std::size_t kSize = 316;
    static constexpr std::size_t kNumbersAt = 0, kDescriptionAt = 10, kStringsAt = 46,
                                 kBoxCharsAt = 294;
    static constexpr int kNumbers = 5, kStrings = 8;
    static constexpr int kPrinterFilterModeNumber = 2;

    using Bytes = std::array<std::uint8_t, kSize>;

    static OlderPrintDriver from_bytes(const Bytes& bytes) {
        OlderPrintDriver d;
        d.bytes_ = bytes;
        return d;
    }
    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

    std::int16_t number(int i) const;
    std::int16_t printer_filter_mode() const { return number(kPrinterFilterModeNumber); }
    std::string description() const;
    // String i (0-7): Double Width, Undo Double Width, Compressed Print,
    // UnCompressed, Form Feed, Init String 1, Init String 2, one unnamed.
    std::string string(int i) const;
    // The low byte of box character number i.
    std::uint8_t box_char(int i) const { return bytes_[kBoxCharsAt + 2 * i]; }

  private:
    Bytes bytes_{};
};

// The driver's strings in the order of the older layout: the 248-byte block
// that the parameter file keeps (the unnamed eighth entry empty).
std::array<std::uint8_t, OlderPrintDriver::kStrings * PrintDriver::kStringSize> older_string_block(
    const PrintDriver& driver);

// The new record made from an older one: its description, seven strings and
// box characters; tab positions 0, 11, ... 77 with the widths that fit them
// (Normal Width 78, Compressed Width 127), Box Height 13, MPM Status 0,
// orientation 'p', every other field empty.
PrintDriver convert_older_driver(const OlderPrintDriver& older);

// What a screen shows when a driver file fails: the open attempt at the top
// left of the screen (empty when there was none), then a window.
struct DriverFailure {
    std::string top_line;
    std::string title;
    std::array<std::string, 3> lines;
};

// The failure window's place and colour slot.
struct DriverFailureWindow {
    static constexpr int kTop = 10, kLeft = 10, kBottom = 20, kRight = 70, kColourSlot = 45;
};

struct DriverResult {
    int code = kDriverOk;  // kDriverOk or kDriverFailed
    std::optional<DriverFailure> failure;
    bool ok() const { return code == kDriverOk; }
};

// The data directory ("" or a directory ending in '/') joined with a name.
std::string driver_path(std::string_view data_directory, std::string_view name);

// Reads a driver file into the buffer as far as its data goes: the data
// directory's file, else the driver of that name shipped with the program.
// On failure the buffer keeps its contents.
DriverResult load_driver(std::string_view data_directory, std::string_view name,
                         PrintDriver& buffer);

// Reads a driver a calendar prints with: as load_driver, but data that does
// not fill the whole record (a file cut short, or ended early by a Ctrl-Z
// byte) is refused with the reason, and the buffer keeps its contents.
DriverResult load_complete_driver(std::string_view data_directory, std::string_view name,
                                  PrintDriver& buffer);

// Writes the record to the file, creating or replacing it atomically. A record
// holding the byte 26 is refused (it could not be read back whole) and the
// file is left as it was.
DriverResult save_driver(std::string_view data_directory, std::string_view name,
                         const PrintDriver& driver);

// Why the printer setup refuses to save a record, with the field named:
// a byte 26 anywhere (the file would end there), a line feed in a control
// string or, for a dot-matrix printer, a tab position of 10 (printing in
// text mode puts a carriage return before every line feed). Nothing when it
// can be saved.
std::optional<DriverFailure> driver_save_refusal(const PrintDriver& driver);

// Reads an older driver file and converts it into `converted`; a file that
// holds a whole record of the current layout is read as it is. On failure
// `converted` keeps its contents.
DriverResult convert_older_driver_file(std::string_view data_directory, std::string_view name,
                                       PrintDriver& converted);

// Reads an older driver file (the same text-mode reading); nothing when it
// cannot be opened. Bytes the file does not reach are zero.
std::optional<OlderPrintDriver> read_older_driver(const std::string& path);

// Reads a driver file of either layout into a new record, the layouts told
// apart by the length of the data: exactly the older layout's 316 bytes are
// converted (keeping its printer filter mode when it names a filter table), anything
// else is read as the current layout. Nothing when the
// file cannot be read.
std::optional<PrintDriver> read_driver_of_either_layout(const std::string& path);

// The kinds of calendar and the driver each uses.
enum class CalendarKind { Daily, Weekly, Monthly, Browse, Yearly };

// The parameter file's driver names: entry 0 daily and weekly, entry 1
// monthly (also browsing), entry 2 yearly.
struct CalendarDriverNames {
    std::string daily_and_weekly;
    std::string monthly;
    std::string yearly;
    const std::string& for_calendar(CalendarKind kind) const;
};

}  // namespace qv
