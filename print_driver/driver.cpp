/*
 * Keeps a printer's settings in fixed-size byte records and moves them between files, memory and
 * the older layout. The accessors work straight on the record's bytes, so loading is a copy into
 * the array and saving encodes the array whole. Files pass through DOS text mode both ways, where
 * a Ctrl-Z ends the data, which is why save_driver asks field_with_ctrl_z before it writes. The
 * two load functions also find shipped files, while saving and converting use the data directory's
 * path alone. Failures come back as a DriverResult carrying the message to show.
 */
#include "print_driver/driver.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/shipped_files.h"

namespace qv {
namespace {

// The last byte of the field is kept for the NUL, so even a field filled to its end by a file
// reads as at most this many characters.
constexpr std::size_t kMaxDescriptionLength = PrintDriver::kDescriptionSize - 1;

// The older layout's first seven strings, and where each goes in the record.
constexpr std::array<DriverString, 7> kOlderStringOrder{
    DriverString::DoubleWidth,  DriverString::UndoDoubleWidth, DriverString::CompressedPrint,
    DriverString::UnCompressed, DriverString::FormFeed,        DriverString::InitString1,
    DriverString::InitString2,
};

// Indexed by the value of DriverString, so the order here must follow the enumerators.
constexpr std::array<std::string_view, kDriverStrings> kStringLabels{
    "Init String 1", "Init String 2",     "Compressed Print", "UnCompressed",
    "Double Width",  "Undo Double Width", "Form Feed",        "Tab / Advance",
    "Italic On",     "Italic Off",        "Bold On",          "Bold Off",
    "Underline On",  "Underline Off",     "8 Lines per Inch", "6 Lines per Inch",
};

// Geometry a converted driver gets: seven boxes of ten characters between
// eight rules, so the rules stand at the tab positions 0, 11, ... 77; a box
// holds 17 characters of compressed print.
constexpr std::int16_t kConvertedTabStep = 11;
constexpr std::int16_t kConvertedBoxHeight = 13;
// Seven boxes of 10 characters and eight rules: 7 * 10 + 8 = 78.
constexpr std::int16_t kConvertedNormalWidth = 78;
// The same boxes in compressed print: 7 * 17 + 8 = 127.
constexpr std::int16_t kConvertedCompressedWidth = 127;
constexpr std::uint8_t kConvertedOrientation = 'p';

constexpr std::uint8_t kCtrlZ = 26;

// The bytes up to the first NUL, at most size of them.
std::string text_until_nul(const std::uint8_t* at, std::size_t size) {
    // A field without a NUL is no error: find then returns the end and the text is all size bytes.
    const auto* end = std::find(at, at + size, std::uint8_t{0});
    return {reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at)};
}

// Writes the text (cut to size - 1 bytes) and clears the rest of the field.
void put_field(std::uint8_t* at, std::size_t size, std::string_view text) {
    // The size must be at least 1, or the subtraction wraps round. The field is cleared before the
    // copy, so the text must not point into that same field.
    const std::size_t n = std::min(text.size(), size - 1);
    std::fill(at, at + size, std::uint8_t{0});
    std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), n, at);
}

std::int16_t read_le16(const std::uint8_t* at) {
    // Low byte first, whatever the byte order of the machine: 0B 00 gives 11, and FF FF gives -1
    // through the cast.
    return static_cast<std::int16_t>(at[0] | (at[1] << 8));
}

// A file's data as DOS text mode delivers it: CR LF read as LF, ending at Ctrl-Z.
std::optional<std::string> read_text_mode(const std::string& path) {
    const auto bytes = platform::read_file(path);
    if (!bytes) return std::nullopt;
    return platform::dos_text_decode({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

// Copies as much of the data as fits into the buffer; the rest stays.
template <std::size_t N>
void fill_from(std::array<std::uint8_t, N>& buffer, const std::string& data) {
    // Data shorter than the buffer leaves the bytes behind it as they were, so the caller decides
    // what a short file means by what it puts there first.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(data.data()), std::min(N, data.size()),
                buffer.begin());
}

DriverFailure open_failure(const std::string& path, std::string_view mode) {
    return {"Opening **" + path + "** as **" + std::string(mode) + "**",
            "Oooops",
            {"There is something definitely amiss! The file ",
             "that you just selected cannot be read! Please ", "report this problem to Vantrel."}};
}

DriverFailure ctrl_z_refusal(std::string_view label) {
    return {"",
            "Oooops",
            {"This print driver cannot be saved! The byte 26",
             "(Ctrl-Z) in \"" + std::string(label) + "\" would cut the file short.",
             "Please change it; the file is left as it was."}};
}

DriverFailure line_feed_refusal(std::string_view label) {
    return {"",
            "Oooops",
            {"This print driver cannot be saved! The byte 10",
             "(line feed) in \"" + std::string(label) + "\" reaches the printer",
             "with a carriage return before it. Please change it."}};
}

DriverResult failed(DriverFailure failure) { return {kDriverFailed, std::move(failure)}; }

// The record's fields with their screen labels, for naming where a byte is.
struct FieldSpan {
    std::size_t offset;
    std::size_t size;
    std::string_view label;
};

constexpr std::array<FieldSpan, 8> kNonStringFields{{
    {PrintDriver::kDescriptionAt, PrintDriver::kDescriptionSize, "Description"},
    {PrintDriver::kBoxHeightAt, 2, "Box Height"},
    {PrintDriver::kNormalWidthAt, 2, "Normal Width"},
    {PrintDriver::kCompressedWidthAt, 2, "Compressed Width"},
    {PrintDriver::kPrinterFilterModeAt, 2, "MPM Status"},
    {PrintDriver::kTabPositionsAt, 2 * PrintDriver::kTabPositions, "Tab Positions"},
    {PrintDriver::kTabLogicAt, 1, "Tab Logic"},
    {PrintDriver::kBoxCharsAt, kBoxChars, "box characters"},
}};

}  // namespace

std::string_view driver_string_label(DriverString which) {
    return kStringLabels[static_cast<std::size_t>(which)];
}

std::string PrintDriver::description() const {
    return text_until_nul(&bytes_[kDescriptionAt], kMaxDescriptionLength);
}

void PrintDriver::set_description(std::string_view text) {
    put_field(&bytes_[kDescriptionAt], kDescriptionSize, text);
}

std::int16_t PrintDriver::number_at(std::size_t offset) const { return read_le16(&bytes_[offset]); }

void PrintDriver::set_number_at(std::size_t offset, std::int16_t value) {
    // Going through the unsigned type splits a negative number into the two bytes read_le16 puts
    // together again: -1 is stored as FF FF.
    const auto bits = static_cast<std::uint16_t>(value);
    bytes_[offset] = static_cast<std::uint8_t>(bits & 0xFF);
    bytes_[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

std::optional<int> PrintDriver::filter_table() const {
    switch (printer_filter_mode()) {
        case PrinterFilterMode::NonLq:
            return 0;
        case PrinterFilterMode::Lq:
            return 1;
        // Disabled and any other number found in a file select no table.
        default:
            return std::nullopt;
    }
}

std::string PrintDriver::string(DriverString which) const {
    return text_until_nul(&bytes_[string_at(which)], kStringSize);
}

std::string PrintDriver::tab_advance_to(int column) const {
    constexpr std::size_t kDigitsAt = 3;
    std::string move = string(DriverString::TabAdvance);
    // The three digits overwrite positions 3 to 5 of the string, so one shorter than 6 bytes is
    // first filled up with spaces; whatever follows the digits stays.
    if (move.size() < kDigitsAt + 3) move.resize(kDigitsAt + 3, ' ');
    // The hundreds digit is fixed at 0, so the column must lie between 0 and 99: column 44 writes
    // "044".
    move[kDigitsAt] = '0';
    move[kDigitsAt + 1] = static_cast<char>('0' + column / 10);
    move[kDigitsAt + 2] = static_cast<char>('0' + column % 10);
    return move;
}

bool PrintDriver::set_string(DriverString which, std::string_view bytes) {
    // The text is stored even when the result is false; put_field has then cut it to kStringSize -
    // 1 bytes, and the result only tells the caller whether it was within the limit.
    put_field(&bytes_[string_at(which)], kStringSize, bytes);
    return bytes.size() <= kMaxStringLength;
}

BoxCharSet PrintDriver::box_chars() const {
    BoxCharSet set;
    std::copy_n(&bytes_[kBoxCharsAt], kBoxChars, set.begin());
    return set;
}

void PrintDriver::set_box_chars(const BoxCharSet& set) {
    std::copy(set.begin(), set.end(), &bytes_[kBoxCharsAt]);
}

int PrintDriver::page_lines() const {
    constexpr int kFormInches = 11;
    constexpr double kLaserPortraitInches = 10, kLaserLandscapeInches = 7.5;
    constexpr std::string_view kPclLandscape = "\x1b&l1O";
    // The two strings are searched as one text, so a sequence that begins in the first and ends in
    // the second is found too.
    const std::string init = string(DriverString::InitString1) + string(DriverString::InitString2);
    const std::string eight = string(DriverString::EightLinesPerInch);
    // An empty string would be found in every text, so a driver without an 8-line sequence must be
    // ruled out first; it counts as 6 lines per inch.
    const int per_inch = !eight.empty() && init.find(eight) != std::string::npos ? 8 : 6;
    // The first line prints a little below the form's top edge, where the
    // paper is loaded, so an 11-inch form holds one line less than 11 inches.
    if (tab_logic() == TabLogic::DotMatrix) return per_inch * kFormInches - 1;
    const bool landscape = init.find(kPclLandscape) != std::string::npos;
    // Portrait gives 60 lines, or 80 at 8 per inch; landscape gives 45 or 60. A dot matrix printer
    // has returned above with 65 or 87.
    return static_cast<int>(per_inch * (landscape ? kLaserLandscapeInches : kLaserPortraitInches));
}

std::optional<std::string_view> PrintDriver::field_with_ctrl_z() const {
    const auto holds_ctrl_z = [&](std::size_t offset, std::size_t size) {
        return std::find(&bytes_[offset], &bytes_[offset] + size, kCtrlZ) != &bytes_[offset] + size;
    };
    // The order of the three searches matters: the named fields and the strings come first, so the
    // last search, over the whole record, can only meet a byte that lies in none of them. Numbers
    // count as well: a Box Height of 26 is stored as 1A 00 and is reported.
    for (const FieldSpan& field : kNonStringFields) {
        if (holds_ctrl_z(field.offset, field.size)) return field.label;
    }
    for (int i = 0; i < kDriverStrings; ++i) {
        const auto which = static_cast<DriverString>(i);
        // The whole field is searched, also behind the NUL that ends its text, because saving
        // writes every byte of the record.
        if (holds_ctrl_z(string_at(which), kStringSize)) return driver_string_label(which);
    }
    if (std::find(bytes_.begin(), bytes_.end(), kCtrlZ) != bytes_.end()) return "reserved bytes";
    return std::nullopt;
}

std::int16_t OlderPrintDriver::number(int i) const {
    return read_le16(&bytes_[kNumbersAt + 2 * i]);
}

std::string OlderPrintDriver::description() const {
    return text_until_nul(&bytes_[kDescriptionAt], kMaxDescriptionLength);
}

std::string OlderPrintDriver::string(int i) const {
    return text_until_nul(&bytes_[kStringsAt + PrintDriver::kStringSize * i],
                          PrintDriver::kStringSize);
}

// Goes the opposite way to the string part of convert_older_driver and uses the same table, so
// slot i holds the string kOlderStringOrder[i] names. The block starts as zeros, and a slot beyond
// the table stays empty.
std::array<std::uint8_t, OlderPrintDriver::kStrings * PrintDriver::kStringSize> older_string_block(
    const PrintDriver& driver) {
    std::array<std::uint8_t, OlderPrintDriver::kStrings * PrintDriver::kStringSize> block{};
    for (std::size_t i = 0; i < kOlderStringOrder.size(); ++i) {
        put_field(&block[PrintDriver::kStringSize * i], PrintDriver::kStringSize,
                  driver.string(kOlderStringOrder[i]));
    }
    return block;
}

// Only the description, the seven strings of the table and the box characters come from the older
// record; its numbers are not taken over, and the geometry is the fixed one above. Strings that
// the table does not name keep what a new PrintDriver holds.
PrintDriver convert_older_driver(const OlderPrintDriver& older) {
    PrintDriver driver;
    driver.set_description(older.description());
    for (std::size_t i = 0; i < kOlderStringOrder.size(); ++i) {
        driver.set_string(kOlderStringOrder[i], older.string(static_cast<int>(i)));
    }
    BoxCharSet box;
    for (int i = 0; i < kBoxChars; ++i) box[i] = older.box_char(i);
    driver.set_box_chars(box);
    for (int i = 0; i < PrintDriver::kTabPositions; ++i) {
        driver.set_tab_position(i, static_cast<std::int16_t>(kConvertedTabStep * i));
    }
    driver.set_box_height(kConvertedBoxHeight);
    driver.set_normal_width(kConvertedNormalWidth);
    driver.set_compressed_width(kConvertedCompressedWidth);
    // The older record's own mode is dropped here; read_driver_of_either_layout puts it back
    // afterwards, while convert_older_driver_file leaves it disabled.
    driver.set_printer_filter_mode(PrinterFilterMode::Disabled);
    driver.set_orientation(kConvertedOrientation);
    return driver;
}

std::string driver_path(std::string_view data_directory, std::string_view name) {
    return std::string(data_directory) + std::string(name);
}

namespace {

// A driver file's bytes: the data directory's file, else the shipped one. No
// name (a calendar without a chosen driver) is no file, not the directory.
std::optional<std::vector<std::uint8_t>> driver_file_bytes(std::string_view data_directory,
                                                           std::string_view name) {
    if (name.empty()) return std::nullopt;
    return platform::read_file(
        platform::data_or_shipped_file(std::string(data_directory), std::string(name)));
}

std::string decoded(const std::vector<std::uint8_t>& bytes) {
    return platform::dos_text_decode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

DriverFailure damaged_driver(std::string_view name, std::size_t data_size, bool ctrl_z) {
    const std::string size = std::to_string(data_size);
    return {"",
            "Oooops",
            {"The print driver " + std::string(name) + " is damaged!",
             ctrl_z ? "A Ctrl-Z byte ends its data after " + size + " bytes;"
                    : "The file ends after " + size + " of its " +
                          std::to_string(PrintDriver::kSize) + " bytes;",
             "please repair it or choose another driver."}};
}

}  // namespace

DriverResult load_driver(std::string_view data_directory, std::string_view name,
                         PrintDriver& buffer) {
    const auto bytes = driver_file_bytes(data_directory, name);
    if (!bytes) return failed(open_failure(driver_path(data_directory, name), "r"));
    // A short file is no failure here: it replaces the start of the buffer, and the rest keeps its
    // former contents. load_complete_driver is the one that refuses such a file.
    fill_from(buffer.bytes(), decoded(*bytes));
    return {};
}

DriverResult load_complete_driver(std::string_view data_directory, std::string_view name,
                                  PrintDriver& buffer) {
    const auto bytes = driver_file_bytes(data_directory, name);
    if (!bytes) return failed(open_failure(driver_path(data_directory, name), "r"));
    const std::string data = decoded(*bytes);
    // The size counts after decoding, since CR LF pairs and a Ctrl-Z make the file's own length
    // differ from the record's. The buffer is filled only after this check, so a damaged file
    // leaves the caller's driver unchanged.
    if (data.size() < PrintDriver::kSize) {
        // Searched in the raw bytes, because the decoded data ends before the Ctrl-Z and no longer
        // shows why it is short.
        const bool ctrl_z = std::find(bytes->begin(), bytes->end(), kCtrlZ) != bytes->end();
        return failed(damaged_driver(name, data.size(), ctrl_z));
    }
    fill_from(buffer.bytes(), data);
    return {};
}

DriverResult save_driver(std::string_view data_directory, std::string_view name,
                         const PrintDriver& driver) {
    // Comes before any writing, so a refused driver leaves the file on disk as it was.
    if (const auto label = driver.field_with_ctrl_z()) return failed(ctrl_z_refusal(*label));
    const std::string path = driver_path(data_directory, name);
    const auto& bytes = driver.bytes();
    const std::string file =
        platform::dos_text_encode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!platform::write_file_atomic(path, file.data(), file.size())) {
        return failed(open_failure(path, "w"));
    }
    return {};
}

std::optional<DriverFailure> driver_save_refusal(const PrintDriver& driver) {
    // Stricter than save_driver, which refuses only the Ctrl-Z: a caller that also wants line
    // feeds refused has to ask here before saving.
    if (const auto label = driver.field_with_ctrl_z()) return ctrl_z_refusal(*label);
    constexpr char kLineFeed = 10;
    for (int i = 0; i < kDriverStrings; ++i) {
        const auto which = static_cast<DriverString>(i);
        // string() stops at the first NUL, so a line feed behind the end of the text does not
        // count, unlike a Ctrl-Z there.
        if (driver.string(which).find(kLineFeed) != std::string::npos) {
            return line_feed_refusal(driver_string_label(which));
        }
    }
    if (driver.tab_logic() == TabLogic::DotMatrix) {
        for (int i = 0; i < PrintDriver::kTabPositions; ++i) {
            // The position is compared as a number: a tab at column 10 has the value of the line
            // feed byte and is refused, while 11 passes.
            if (driver.tab_position(i) == kLineFeed) return line_feed_refusal("Tab Positions");
        }
    }
    return std::nullopt;
}

std::optional<OlderPrintDriver> read_older_driver(const std::string& path) {
    const auto data = read_text_mode(path);
    if (!data) return std::nullopt;
    OlderPrintDriver older;
    // The length is not checked: a short file leaves the rest of the new record as it was
    // constructed, and surplus data is dropped.
    fill_from(older.bytes(), *data);
    return older;
}

std::optional<PrintDriver> read_driver_of_either_layout(const std::string& path) {
    const auto data = read_text_mode(path);
    if (!data) return std::nullopt;
    // Only the exact decoded size marks the older layout; a file one byte longer or shorter is
    // read as the current one.
    if (data->size() == OlderPrintDriver::kSize) {
        OlderPrintDriver older;
        fill_from(older.bytes(), *data);
        PrintDriver converted = convert_older_driver(older);
        // The older file's own filter table still applies to what it prints.
        const auto filter_mode = static_cast<PrinterFilterMode>(older.printer_filter_mode());
        // The mode is a plain number from the file, so only the two values that have a filter
        // table are taken over; with any other the driver stays disabled, as the conversion left
        // it.
        if (filter_mode == PrinterFilterMode::NonLq || filter_mode == PrinterFilterMode::Lq)
            converted.set_printer_filter_mode(filter_mode);
        return converted;
    }
    PrintDriver driver;
    fill_from(driver.bytes(), *data);
    return driver;
}

DriverResult convert_older_driver_file(std::string_view data_directory, std::string_view name,
                                       PrintDriver& converted) {
    const std::string path = driver_path(data_directory, name);
    const auto data = read_text_mode(path);
    if (!data) return failed(open_failure(path, "r"));
    // A driver of the current layout needs no converting: read as an older
    // one its strings and numbers would be taken from the wrong places.
    if (data->size() >= PrintDriver::kSize) {
        // Copies only the record's size and ignores what follows. The result stays in memory in
        // either case; this function writes no file.
        fill_from(converted.bytes(), *data);
        return {};
    }
    // Everything shorter than the current record counts as the older layout here, also a file cut
    // short; the fields it does not reach stay as a new record has them.
    OlderPrintDriver older;
    fill_from(older.bytes(), *data);
    converted = convert_older_driver(older);
    return {};
}

const std::string& CalendarDriverNames::for_calendar(CalendarKind kind) const {
    switch (kind) {
        case CalendarKind::Daily:
        case CalendarKind::Weekly:
            return daily_and_weekly;
        case CalendarKind::Monthly:
        case CalendarKind::Browse:
            return monthly;
        case CalendarKind::Yearly:
            // Leaves the switch for the return below, which also gives a value outside the
            // enumerators the yearly driver, so a name comes back on every path.
            break;
    }
    return yearly;
}

}  // namespace qv
