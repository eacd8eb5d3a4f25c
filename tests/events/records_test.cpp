/*
 * Checks the header, event and reschedule records of the events file byte by byte. Expected bytes
 * come from the test helpers, which spell out the layout apart from the record classes, so an
 * offset mistake cannot hide on both sides. record_of turns such bytes into a record whose
 * accessors are compared with the spelled fields; in the other direction, setters or factories
 * build a record whose bytes are compared. Header tests of what reading changes also pass the
 * bytes through EventsFileHeader::read.
 */
#include "events/records.h"

#include <gtest/gtest.h>

#include "support/event_bytes.h"

namespace qv {
namespace {

// Copies the bytes with an explicit size, so embedded NULs stay in the string and count in
// comparisons.
std::string as_string(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The string must hold exactly Record::kSize bytes: the span takes that many from its start, and
// the size check does not stop the test.
template <typename Record>
Record record_of(const std::string& bytes) {
    EXPECT_EQ(bytes.size(), Record::kSize);
    return Record(std::span<const std::uint8_t, Record::kSize>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), Record::kSize));
}

// Event numbers start at 1: a link of 0 means "no link".
TEST(EventsFileHeader, EmptyHeaderStoresBiasedZeroCountsVersion500AndNumbersFrom1) {
    // The layout defaults supply the rest: both biased counts stored as 32, version 500 as the
    // bytes F4 01, and 31 NULs of text.
    EXPECT_EQ(as_string(EventsFileHeader::empty().bytes()),
              test::header_bytes({.next_event_number = 1}));
}

TEST(EventsFileHeader, FieldsSitAtTheirOffsets) {
    // The fields hold different values, so an accessor reading a neighbouring offset gives a wrong
    // number.
    const auto header =
        record_of<EventsFileHeader>(test::header_bytes({.events = 3,
                                                        .deleted = 1,
                                                        .special = 2,
                                                        .reschedules = 4,
                                                        .size_hint = 250,
                                                        .next_event_number = 1234567,
                                                        .text = "Family"}));
    // Stored as 35; the accessor takes the bias of 32 off again, as it does for the deleted count.
    // The two counts after these are stored without a bias.
    EXPECT_EQ(header.event_count(), 3);
    EXPECT_EQ(header.deleted_count(), 1);
    EXPECT_EQ(header.special_repeater_count(), 2);
    EXPECT_EQ(header.reschedule_count(), 4);
    EXPECT_EQ(header.version(), 500);
    EXPECT_EQ(header.reschedule_size_hint(), 250);
    EXPECT_EQ(header.next_event_number(), 1234567);
    EXPECT_EQ(header.file_text(), "Family");
}

TEST(EventsFileHeader, ReservedWordsAndLongsAreKeptAsRead) {
    std::string bytes = test::header_bytes({});
    // Each reserved byte gets its own offset as its value. The two loops step around bytes 20 to
    // 23, which hold the next event number.
    for (int i = 12; i < 20; ++i) bytes[i] = static_cast<char>(i);
    for (int i = 24; i < 40; ++i) bytes[i] = static_cast<char>(i);
    const auto header = record_of<EventsFileHeader>(bytes);
    EXPECT_EQ(as_string(EventsFileHeader::read(header.bytes()).bytes()), bytes);
    // Word 0 is bytes 12 and 13, low byte first: 13 * 256 + 12 = 3340. Long 3 starts at 24 + 3 * 4
    // = 36.
    EXPECT_EQ(header.reserved_word(0), 13 << 8 | 12);
    EXPECT_EQ(header.reserved_long(3), 39 << 24 | 38 << 16 | 37 << 8 | 36);
}

TEST(EventsFileHeader, ReadingLimitsTheSpecialRepeaterCount) {
    // A count of 10 is kept, but 11 becomes 0 and is not clamped to 10; negative counts become 0
    // too.
    for (const auto& [stored, read] :
         {std::pair{10, 10}, {11, 0}, {0, 0}, {300, 0}, {-1, 0}, {-32768, 0}}) {
        const auto bytes = record_of<EventsFileHeader>(test::header_bytes({.special = stored}));
        EXPECT_EQ(EventsFileHeader::read(bytes.bytes()).special_repeater_count(), read) << stored;
    }
}

// The field as stored (30 characters, NUL-terminated) and the text read back.
TEST(EventsFileHeader, ReadingKeepsOneBlankAfterTheText) {
    // Trailing blanks shrink to one when they run to the thirtieth character: "Family" and 24
    // blanks fill the field and read back as seven characters.
    const std::pair<std::string, std::string> cases[] = {
        {"Family" + std::string(24, ' '), "Family "},
        {std::string(30, ' '), " "},
        {"Family", "Family"},              // NUL-padded: nothing to trim
        {"Two  words  ", "Two  words  "},  // blanks before the NUL padding stay
        {std::string(30, 'x'), std::string(30, 'x')},
    };
    for (const auto& [stored, text] : cases) {
        const auto header = record_of<EventsFileHeader>(test::header_bytes({.text = stored}));
        EXPECT_EQ(EventsFileHeader::read(header.bytes()).file_text(), text) << stored;
    }
}

TEST(EventsFileHeader, TextWithoutItsNulEndsAtThirtyCharacters) {
    std::string bytes = test::header_bytes({.text = std::string(30, 'x')});
    // The text starts at byte 40, so byte 70 is the place of its terminating NUL.
    bytes[70] = 'y';
    const auto header = EventsFileHeader::read(record_of<EventsFileHeader>(bytes).bytes());
    EXPECT_EQ(header.file_text(), std::string(30, 'x'));
    // Reading puts the NUL back in the bytes as well, so the stray character is not carried along.
    EXPECT_EQ(header.bytes()[70], 0);
}

TEST(EventsFileHeader, EditedTextIsStoredAsTheFieldHoldsItAndTrimmed) {
    // The results are those of typed text filled up with blanks to 30 characters and then trimmed
    // to one trailing blank. Longer text is cut at 30.
    const std::pair<std::string, std::string> cases[] = {
        {"Work", "Work "},
        {"", " "},
        {std::string(40, 'z'), std::string(30, 'z')},
        {"Work" + std::string(26, ' '), "Work "}};
    for (const auto& [typed, text] : cases) {
        auto header = EventsFileHeader::empty();
        header.set_file_text(typed);
        EXPECT_EQ(header.file_text(), text);
        // The whole 31-byte field is compared: "Work " must be followed by 26 NULs, with no
        // padding blanks left behind.
        EXPECT_EQ(as_string(header.bytes()).substr(40), text + std::string(31 - text.size(), '\0'));
    }
}

TEST(EventRecord, FieldsSitAtTheirOffsets) {
    // Type 3 makes event_bytes write the daily repeat block and the answer 'y'; the fields not
    // named here keep the layout's defaults.
    test::EventLayout fields{.type = 3,
                             .date = "12/25/95",
                             .start_time = "0930",
                             .number = 77,
                             .description = "Christmas",
                             .expiry = "Eternity",
                             .display_on = 'm'};
    const std::string bytes = test::event_bytes(fields);
    const auto record = record_of<EventRecord>(bytes);
    EXPECT_EQ(record.type(), EventType::Repeating);
    EXPECT_EQ(record.start_date_text(), "12/25/95");
    EXPECT_EQ(record.start_time_text(), "0930");
    EXPECT_EQ(record.end_time_text(), "0000");
    EXPECT_EQ(record.event_number(), 77);
    EXPECT_EQ(record.link(), 0);
    EXPECT_EQ(record.special_print_text(), "   ");
    EXPECT_EQ(record.repeat_answer(), 'y');
    EXPECT_EQ(record.reserved_text(), "nnnn");
    EXPECT_EQ(record.unit_code(), 'd');
    // The block begins "d 001000": the unit at position 0, the count at positions 2 to 4.
    EXPECT_EQ(record.repeat_block().count_text(), "001");
    EXPECT_EQ(record.expiry_text(), "Eternity");
    EXPECT_EQ(record.early_warning_text(), "00");
    EXPECT_EQ(record.display_on(), 'm');
    // The description fills 32 characters with blanks, here 9 + 23.
    EXPECT_EQ(record.description(), "Christmas" + std::string(23, ' '));

    // The same record built through the setters must give the same 86 bytes, so the setters have
    // to supply the padding too: three blanks for the empty special print text, 23 after the
    // description.
    EventRecord built;
    built.set_type(EventType::Repeating);
    built.set_start_date_text("12/25/95");
    built.set_start_time_text("0930");
    built.set_end_time_text("0000");
    built.set_event_number(77);
    built.set_special_print_text("");
    built.set_repeat_answer('y');
    built.set_reserved_text("nnnn");
    // The expiry and display byte have no setter call of their own here; they come along with the
    // copied block.
    built.set_repeat_block(record.repeat_block());
    built.set_description("Christmas");
    EXPECT_EQ(as_string(built.bytes()), bytes);
}

TEST(EventRecord, LinksAreSignedAndDescriptionsEndAtNul) {
    auto record = record_of<EventRecord>(test::event_bytes({}));
    record.set_link(-7777777);
    EXPECT_EQ(record.link(), -7777777);
    // The link sits at bytes 22 to 25, right after the event number, in two's complement with the
    // low byte first.
    EXPECT_EQ(as_string(record.bytes()).substr(22, 4), test::le32(-7777777));
    // The description starts at byte 53. A NUL right after "Event" hides the blanks behind it, so
    // 5 characters are read instead of 32.
    record.bytes()[53 + 5] = 0;
    EXPECT_EQ(record.description(), "Event");
}

TEST(RescheduleRecord, FieldsSitAtTheirOffsets) {
    const auto built = RescheduleRecord::in_force(-5, "03/10/26", "03/12/26", "1400", "1500");
    std::string expected = test::reschedule_bytes(5, -5, "03/10/26", "03/12/26");
    // reschedule_bytes writes both times as "0000"; they start at byte 17, after the state and two
    // dates of 8 characters (1 + 8 + 8).
    expected.replace(17, 8, "14001500");
    EXPECT_EQ(as_string(built.bytes()), expected);
    EXPECT_EQ(built.state(), RescheduleState::InForce);
    EXPECT_EQ(built.new_start_time_text(), "1400");
    EXPECT_EQ(built.new_end_time_text(), "1500");
    EXPECT_FALSE(built.deletes_occurrence());
    // The default new date "00/00/00" is what makes this entry a deletion; the entry above has a
    // real new date and is a move.
    EXPECT_TRUE(record_of<RescheduleRecord>(test::reschedule_bytes(5, 1)).deletes_occurrence());
    EXPECT_TRUE(record_of<RescheduleRecord>(test::reschedule_bytes(6, 1)).is_removed());
}

TEST(EventRecord, TypeNames) {
    // Types without a name give an empty string, and 7 is among them although event_bytes gives it
    // a repeat block.
    const std::pair<std::uint8_t, std::string_view> cases[] = {{1, "Non-Repeating Event"},
                                                               {2, "Special Repeater"},
                                                               {3, "Repeating Event"},
                                                               {6, "Deleted Event"},
                                                               {7, ""},
                                                               {9, ""}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(event_type_name(record_of<EventRecord>(test::event_bytes({.type = type}))), name);
    auto resched = record_of<EventRecord>(test::event_bytes({.type = 3}));
    // Byte 34 is the unit code, the first byte of the repeat block. Type 3 alone gives "Repeating
    // Event", so the name depends on the unit as well.
    resched.bytes()[34] = EventRecord::kReschedRepeaterUnit;
    EXPECT_EQ(event_type_name(resched), "Resched Repeater");
}

}  // namespace
}  // namespace qv
