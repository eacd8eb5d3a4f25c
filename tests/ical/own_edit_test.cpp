// Events exported and then changed by another program (a phone, a web
// calendar) come back with those changes; the rest of the record stays.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ical/ics_export.h"
#include "ical/ics_import.h"
#include "ical/merge.h"
#include "repeat/phrase_parser.h"
#include "repeat/vocabulary.h"

namespace qv::ical {
namespace {

// Takes events through a full round trip: Exporter writes them as a calendar, replace() edits that
// text as another program would, read_ics() reads it back and merge_calendar() puts the changes
// into the same events file. The checks then look both at the fields that were edited and at those
// that must survive. A last test reads a stored calendar whose rule libical cannot write out.
constexpr int kCentury = 2000;

// An empty phrase makes a non-repeating event; otherwise the phrase is parsed into the codes of
// the block. The print text "b u" and the display code 'm' are set so that the test can see them
// survive the merge.
EventRecord event(std::int32_t number, const char* date, const char* time, const char* phrase,
                  const char* description) {
    EventRecord record;
    record.set_event_number(number);
    record.set_start_date_text(date);
    record.set_start_time_text(time);
    record.set_end_time_text("0000");
    record.set_special_print_text("b u");
    record.set_reserved_text("nnnn");
    record.set_description(description);
    RepeatBlock block = RepeatBlock::neutral();
    block.set_display_on('m');
    if (*phrase != '\0') {
        store_codes(parse_phrase(phrase, repeat_vocabulary(Language::English)).codes, block);
        record.set_type(EventType::Repeating);
        record.set_repeat_answer('y');
    } else {
        record.set_type(EventType::NonRepeating);
        record.set_repeat_answer('n');
    }
    // The block is handed over last, once its codes are complete.
    record.set_repeat_block(block);
    return record;
}

// Changes the first match only. ASSERT_NE leaves just this helper, so after a missing text the
// calling test runs on, already marked as failed.
void replace(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

std::string codes_of(const EventRecord& record) {
    const RepeatBlock block = record.repeat_block();
    return std::string(block.bytes().begin(), block.bytes().begin() + 8);
}

TEST(OwnEdits, ChangesMadeElsewhereAreTakenOverTheRecord) {
    DecodedEventsFile file;
    file.status = DecodeStatus::Ok;
    file.header = EventsFileHeader::empty();
    file.events = {event(1, "03/02/26", "0000", "every 7 days", "Weekly thing"),
                   event(2, "03/10/26", "0900", "", "Dentist"),
                   event(3, "03/03/26", "0000", "every 3 days", "Watering")};
    file.header.set_next_event_number(4);
    const ExportSettings settings{kCentury, Horizon{Date{1, 1, 2026}, Date{12, 31, 2027}}, "here"};
    std::string text = Exporter(file, settings).calendar();
    replace(text, "SUMMARY:Weekly thing", "SUMMARY:Renamed on the phone");
    // March 2 and April 6, 2026 are both first Mondays, so the start fits the new rule and the
    // EXDATE removes a real occurrence of it.
    replace(text, "RRULE:FREQ=DAILY;INTERVAL=7",
            "RRULE:FREQ=MONTHLY;BYDAY=1MO\r\nEXDATE;VALUE=DATE:20260406");
    replace(text, "DTSTART:20260310T090000", "DTSTART:20260311T100000");
    replace(text, "RRULE:FREQ=DAILY;INTERVAL=3", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH");

    const ImportedCalendar calendar = read_ics(text, ImportSettings{kCentury});
    const MergeReport report = merge_calendar(file, calendar, "here");
    EXPECT_EQ(report.updated.size(), 2u);
    // Watering counts as unchanged here, although its new rule stands among the refusals of the
    // reading step.
    EXPECT_EQ(report.unchanged.size(), 1u);

    const EventRecord& weekly = file.events[0];
    // The new summary has 20 characters, and 12 spaces fill the description up to 32.
    EXPECT_EQ(weekly.description(), "Renamed on the phone" + std::string(12, ' '));
    EXPECT_EQ(codes_of(weekly), "1h000001");
    EXPECT_EQ(weekly.special_print_text(), "b u");
    EXPECT_EQ(weekly.display_on(), 'm');
    // The EXDATE comes back as a reschedule record that deletes the occurrence of that day.
    ASSERT_EQ(file.reschedules.size(), 1u);
    EXPECT_EQ(file.reschedules[0].event_number(), 1);
    EXPECT_EQ(file.reschedules[0].occurrence_date_text(), "04/06/26");
    EXPECT_TRUE(file.reschedules[0].deletes_occurrence());

    EXPECT_EQ(file.events[1].start_date_text(), "03/11/26");
    EXPECT_EQ(file.events[1].start_time_text(), "1000");

    // A rule without a phrase leaves the event as it was, and says so.
    EXPECT_EQ(codes_of(file.events[2]), "d 003000");
    ASSERT_EQ(calendar.refusals.size(), 1u);
    EXPECT_EQ(calendar.refusals[0].event, "Watering");
    EXPECT_NE(calendar.refusals[0].reason.find("its changed rule is not taken"), std::string::npos);
}

// A rule libical reads but cannot write back as text (found by fuzzing) is
// compared without a crash.
TEST(OwnEdits, ARuleLibicalCannotWriteIsReadWithoutACrash) {
    std::ifstream in(QV_SOURCE_DIR "/tests/ical/support/rule_without_text.ics", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // A file that cannot be opened also gives an empty text, which would otherwise go on to the
    // reader.
    ASSERT_FALSE(text.empty());
    const ImportedCalendar calendar = read_ics(text, ImportSettings{kCentury});
    // Either outcome will do, an event taken or a refusal, as long as the calendar does not vanish
    // without a word.
    EXPECT_FALSE(calendar.events.empty() && calendar.refusals.empty());
}

}  // namespace
}  // namespace qv::ical
