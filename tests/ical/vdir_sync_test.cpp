// The vdir sync as qv5ics runs it: another program's files come back as they
// were, changes on both sides survive, and a run that stops anywhere leaves
// a directory the next run takes without loss or doubles.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dates/stored_date.h"
#include "events/events_file.h"
#include "events/events_table.h"
#include "ical/command.h"
#include "ical/merge.h"
#include "ical/vdir.h"
#include "platform/files.h"

namespace qv::ical {
namespace {

// A phone's event: properties this program does not hold, a start in its own
// zone, a one-day and a 30-minute alarm.
constexpr const char* kPhoneEvent =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//Calendar//EN\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VEVENT\r\nUID:phone-42@example.org\r\nDTSTAMP:20260101T120000Z\r\n"
    "SEQUENCE:3\r\nSUMMARY:Dentist\r\nLOCATION:Main Street 5\r\n"
    "DESCRIPTION:Bring the card\r\nATTENDEE;CN=Ann:mailto:ann@example.org\r\n"
    "CATEGORIES:HEALTH\r\nURL:https://example.org/dentist\r\n"
    "DTSTART;TZID=Europe/Berlin:20260312T143000\r\n"
    "DTEND;TZID=Europe/Berlin:20260312T153000\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nDESCRIPTION:Dentist\r\nEND:VALARM\r\n"
    "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

// start is the bare value after "DTSTART:", so it can be a floating time or, with a Z, a UTC one.
// A start with parameters, such as a whole day or a TZID, needs a text of its own. There is no
// DTEND.
std::string one_event(const std::string& uid, const std::string& summary,
                      const std::string& start) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary + "\r\nDTSTART:" + start +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Unfolded lines of a calendar text, without their CR.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // iCalendar folds a long line by a line break and one blank, and only that one blank is
        // taken off again: "SUMMARY:Garden" followed by "  fair" on the next line gives
        // "SUMMARY:Garden fair". A blank line start with no line before it is kept as a line.
        if (!line.empty() && line[0] == ' ' && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
    }
    return lines;
}

// Compares whole unfolded lines, so "LOCATION:Park" is not found in "LOCATION:Park Lane", and a
// line folded on writing is still recognised.
bool has_line(const std::string& text, const std::string& line) {
    const auto lines = lines_of(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives each test a directory of its own with the vdir inside it and the events file beside it.
// The commands run in this process through run_qv5ics, but what one run hands to the next is on
// disk: the events file, the calendar files and the sync state. Tests play the other program by
// writing to or removing from the vdir, and the organiser by rewriting the events file.
class VdirSync : public ::testing::Test {
  protected:
    // No events file is made, so the first import of a test starts without one. The time zone is
    // set for the whole process, because the tests expect times in Berlin whatever the zone of the
    // machine.
    void SetUp() override {
        // An array and not a pointer to the literal, as mkdtemp writes the name it chose over the
        // X characters.
        char name[] = "/tmp/qv-vdirsync-XXXXXX";
        dir_ = ::mkdtemp(name);
        dir_ += '/';
        vdir_ = dir_ + "vdir";
        ASSERT_TRUE(platform::make_directory(vdir_));
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
    }
    void TearDown() override {
        std::system(("rm -rf '" + dir_ + "'").c_str());
        ::unsetenv("TZ");
        ::tzset();
    }
    std::string events() const { return dir_ + "calevent.qv5"; }
    std::string in_vdir(const std::string& name) const { return vdir_ + "/" + name; }
    // Both streams are emptied first, so out_ and err_ hold the words of the latest run alone. A
    // test that needs an earlier run's output must look before it calls the next one.
    int qv5ics(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return run_qv5ics(arguments, out_, err_);
    }
    // Returns void because ASSERT_EQ needs that. A failed ASSERT leaves this helper but not the
    // test that called it, which runs on.
    void import_vdir() {
        ASSERT_EQ(qv5ics({"import", "--vdir", vdir_, events()}), 0) << err_.str();
    }
    void export_vdir() {
        ASSERT_EQ(qv5ics({"export", "--vdir", vdir_, events()}), 0) << err_.str();
    }
    // Binary mode keeps the CRLF line ends as given. A file of that name is replaced, which is how
    // the tests change an item on the other side.
    void put(const std::string& name, const std::string& text) {
        std::ofstream(in_vdir(name), std::ios::binary) << text;
    }
    // A file that cannot be read gives an empty text, so a comparison with the expected text fails
    // instead of the test crashing.
    std::string file_text(const std::string& path) const {
        const auto bytes = platform::read_file(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    // The events file must exist, so an import has to come before it.
    DecodedEventsFile loaded() const { return decode_events_file(*platform::read_file(events())); }
    // Changes the one event of that description as the organiser would.
    void edit(const std::string& description, const std::function<void(EventRecord&)>& change) {
        // Records are matched by the start of their description, deleted ones included, and each
        // match is changed. Where a prefix fits several, as "Yoga " does, the change itself has to
        // pick the record.
        DecodedEventsFile file = loaded();
        bool found = false;
        for (EventRecord& record : file.events)
            if (std::string(record.description()).starts_with(description)) {
                change(record);
                found = true;
            }
        ASSERT_TRUE(found) << description;
        // Encoding through encode_with_counts keeps the header's counts in step with the changed
        // records.
        ASSERT_TRUE(platform::write_file_atomic(events(), encode_with_counts(file)));
    }
    int live_events() const {
        int count = 0;
        for (const EventRecord& record : loaded().events) count += record.is_live() ? 1 : 0;
        return count;
    }

    std::string dir_, vdir_;
    std::ostringstream out_, err_;
};

TEST_F(VdirSync, AnotherProgramsFileIsNotWrittenUntilItsEventChangesThenKeepsItsProperties) {
    put("phone.ics", kPhoneEvent);
    import_vdir();
    EXPECT_NE(out_.str().find("1 added"), std::string::npos) << out_.str();
    export_vdir();
    // The first 27 characters end just after the third count, so the test fixes the three numbers
    // and not the wording behind them. The file came from the import a moment ago, and an export
    // with no change must leave it alone.
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();
    EXPECT_EQ(file_text(in_vdir("phone.ics")), kPhoneEvent);

    // Only the times change, so whatever else the phone wrote has to come back out of its file and
    // not out of the record, which has no place for an attendee or a URL.
    edit("Dentist", [](EventRecord& record) {
        record.set_start_time_text("1700");
        record.set_end_time_text("1800");
    });
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    // The sequence number goes from 3 to 4, which tells other calendar programs that this version
    // is newer. Both alarms, the zone and the PRODID stay the phone's.
    const std::string text = file_text(in_vdir("phone.ics"));
    for (const char* kept :
         {"UID:phone-42@example.org", "SUMMARY:Dentist", "LOCATION:Main Street 5",
          "DESCRIPTION:Bring the card", "ATTENDEE;CN=Ann:mailto:ann@example.org",
          "CATEGORIES:HEALTH", "URL:https://example.org/dentist", "TZID:Europe/Berlin",
          "DTSTART;TZID=Europe/Berlin:20260312T170000", "DTEND;TZID=Europe/Berlin:20260312T180000",
          "SEQUENCE:4", "TRIGGER:-P1D", "TRIGGER:-PT30M", "PRODID:-//Phone//Calendar//EN"})
        EXPECT_TRUE(has_line(text, kept)) << kept << "\n" << text;
    // A changed event needs a new time stamp: neither the phone's old one nor a fixed one of the
    // year 2000 will do.
    EXPECT_FALSE(has_line(text, "DTSTAMP:20260101T120000Z")) << text;
    EXPECT_FALSE(has_line(text, "DTSTAMP:20000101T000000Z")) << text;

    // The next rounds take nothing and write nothing.
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated, 0 deleted, 0 refused"), std::string::npos)
        << out_.str();
    // The export's own write must not look like a change on the next round, or the two sides would
    // send the file to and fro without end.
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();
    EXPECT_EQ(file_text(in_vdir("phone.ics")), text);
}

TEST_F(VdirSync, AChangedTimeIsWrittenAsTheOtherProgramWroteIt) {
    struct Case {
        const char* start;  // as the other program wrote it, 14:30 in Berlin
        const char* moved;  // 17:00 in Berlin, written the same way
    };
    // Berlin is one hour ahead of UTC on 12 March, so 14:30 there is 13:30Z and 17:00 is 16:00Z.
    // The last case has no zone and is read in the TZ that SetUp chose.
    const Case cases[] = {
        {"DTSTART;TZID=Europe/Berlin:20260312T143000",
         "DTSTART;TZID=Europe/Berlin:20260312T170000"},
        {"DTSTART:20260312T133000Z", "DTSTART:20260312T160000Z"},
        {"DTSTART:20260312T143000", "DTSTART:20260312T170000"},
    };
    for (const Case& c : cases) {
        // Each case starts with neither a vdir nor an events file, so the event of the case before
        // cannot be matched again.
        std::system(("rm -rf '" + vdir_ + "' '" + events() + "'").c_str());
        ASSERT_TRUE(platform::make_directory(vdir_));
        std::string text = kPhoneEvent;
        // 42 is the length of the DTSTART line without its CRLF. The search takes the full line
        // because the zone's own rules in the text have DTSTART lines too.
        text.replace(text.find("DTSTART;TZID=Europe/Berlin:20260312T143000"), 42, c.start);
        // Takes out the whole DTEND line, the 2 being its CRLF. With the start moved to 17:00, an
        // end left at 15:30 would lie before it.
        text.erase(text.find("DTEND;"),
                   text.find("\r\n", text.find("DTEND;")) + 2 - text.find("DTEND;"));
        put("phone.ics", text);
        import_vdir();
        export_vdir();
        edit("Dentist", [](EventRecord& record) { record.set_start_time_text("1700"); });
        export_vdir();
        const std::string written = file_text(in_vdir("phone.ics"));
        EXPECT_TRUE(has_line(written, c.moved)) << c.start << "\n" << written;
        EXPECT_TRUE(has_line(written, "LOCATION:Main Street 5")) << written;
    }
}

TEST_F(VdirSync, DatesNoRuleGivesGoOutInTheZoneOfTheStart) {
    put("phone.ics", kPhoneEvent);
    import_vdir();
    export_vdir();
    edit("Dentist", [](EventRecord& record) {  // every 2nd workday: no RRULE gives it
        record.set_type(EventType::Repeating);
        record.set_repeat_answer('y');
        // The block is read, changed and set back as a whole; the record is not touched until
        // set_repeat_block.
        RepeatBlock block = record.repeat_block();
        block.set_unit_code('k');
        block.set_count_text("002");
        // Every second workday from Thursday 12 March gives 16, 18, 20, 24, 26 and 30 March and 1
        // April after the start. That is seven dates, so the test can ask for more than five.
        block.set_expiry_text("04/01/26");
        record.set_repeat_block(block);
    });
    export_vdir();
    const auto lines = lines_of(file_text(in_vdir("phone.ics")));
    int rdates = 0;
    for (const std::string& line : lines)
        if (line.starts_with("RDATE")) {
            ++rdates;
            // Summer time begins on 29 March 2026, so the dates on both sides of it show why the
            // zone matters: the clock time stays 14:30 while the UTC time moves from 13:30 to
            // 12:30.
            EXPECT_TRUE(line.starts_with("RDATE;TZID=Europe/Berlin:2026")) << line;
            EXPECT_TRUE(line.ends_with("T143000")) << line;
        }
    EXPECT_GT(rdates, 5);
}

TEST_F(VdirSync, AMovedDateOfTheOtherProgramStaysWithItsPropertiesWhenAnotherChanges) {
    std::string text = kPhoneEvent;
    // Placed before the first alarm, the rule is a property of the event itself and not of a
    // VALARM.
    text.insert(text.find("BEGIN:VALARM"), "RRULE:FREQ=WEEKLY\r\n");
    // The second VEVENT has the same UID and a RECURRENCE-ID, which makes it the override of one
    // date: the 19 March occurrence takes place on the 20th, at another address.
    text.insert(text.find("END:VCALENDAR"),
                "BEGIN:VEVENT\r\nUID:phone-42@example.org\r\nDTSTAMP:20260101T120000Z\r\n"
                "RECURRENCE-ID;TZID=Europe/Berlin:20260319T143000\r\nSUMMARY:Dentist\r\n"
                "LOCATION:Side Street 2\r\nDTSTART;TZID=Europe/Berlin:20260320T143000\r\n"
                "DTEND;TZID=Europe/Berlin:20260320T153000\r\nEND:VEVENT\r\n");
    put("phone.ics", text);
    import_vdir();
    ASSERT_NE(out_.str().find("1 added"), std::string::npos) << out_.str();
    export_vdir();
    // The 26 March occurrence is deleted here.
    DecodedEventsFile file = loaded();
    // events[0] is the weekly event, the one event the import added. 26 March is two weeks after
    // its start on the 12th, so the entry hits a real occurrence.
    file.reschedules.push_back(RescheduleRecord::in_force(file.events[0].event_number(), "03/26/26",
                                                          RescheduleRecord::kDeletedOccurrence,
                                                          kNoTime, kNoTime));
    ASSERT_TRUE(platform::write_file_atomic(events(), encode_with_counts(file)));
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    const std::string written = file_text(in_vdir("phone.ics"));
    // The override keeps its own address and the series keeps its own. The deleted date is written
    // as an EXDATE in the zone of the start, since an EXDATE has to match the occurrence it
    // removes.
    for (const char* kept :
         {"LOCATION:Side Street 2", "RECURRENCE-ID;TZID=Europe/Berlin:20260319T143000",
          "DTSTART;TZID=Europe/Berlin:20260320T143000", "LOCATION:Main Street 5",
          "EXDATE;TZID=Europe/Berlin:20260326T143000"})
        EXPECT_TRUE(has_line(written, kept)) << kept << "\n" << written;
    const auto lines = lines_of(written);
    // The series and its one override: the deleted date must not become a VEVENT.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BEGIN:VEVENT"), 2);
}

TEST_F(VdirSync, AChangeOnBothSidesKeepsThisSidesAndTheOtherSidesVersion) {
    // Both sides begin with 15:00. This side then says 17:00 and the other 19:30, so the two
    // versions and their common base can be told apart.
    put("call.ics", one_event("call@other", "Call Bob", "20260312T150000"));
    import_vdir();
    export_vdir();
    edit("Call Bob", [](EventRecord& record) { record.set_start_time_text("1700"); });
    const std::string theirs = one_event("call@other", "Call Bob", "20260312T193000");
    put("call.ics", theirs);

    import_vdir();
    // The text is checked up to the start of the kept file's name; what follows "call-" is left
    // open.
    EXPECT_NE(out_.str().find("Conflict: Call Bob: changed here and on the other side; kept as it "
                              "is here, the other side's version is in " +
                              vdir_ + "/.quorvel-conflicts/call-"),
              std::string::npos)
        << out_.str();
    const auto kept = platform::find_files(vdir_ + "/.quorvel-conflicts", "*.ics");
    ASSERT_EQ(kept.size(), 1u);
    // The other side's version is kept byte for byte, so nothing it held is lost when the export
    // writes 17:00 over it.
    EXPECT_EQ(file_text(vdir_ + "/.quorvel-conflicts/" + kept[0]), theirs);
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    EXPECT_TRUE(has_line(file_text(in_vdir("call.ics")), "DTSTART:20260312T170000"));
    // Reported once.
    import_vdir();
    EXPECT_EQ(out_.str().find("Conflict"), std::string::npos) << out_.str();
}

TEST_F(VdirSync, AnEventMovedHereAndDeletedThereIsKeptAndSentAgain) {
    put("fair.ics", one_event("fair@other", "Garden fair", "20260516T100000"));
    import_vdir();
    export_vdir();
    edit("Garden fair", [](EventRecord& record) { record.set_start_date_text("05/23/26"); });
    // The file goes after the export, so the sync state still names it. A missing file that the
    // state knows is a deletion by the other side.
    platform::remove_file(in_vdir("fair.ics"));
    import_vdir();
    EXPECT_NE(out_.str().find("Conflict: Garden fair: changed here and deleted on the other side; "
                              "kept here and sent again"),
              std::string::npos)
        << out_.str();
    EXPECT_EQ(live_events(), 1);
    export_vdir();
    const std::string text = file_text(in_vdir("fair.ics"));
    // The file comes back with the new date and its old UID, so the other side sees the same event
    // and not a new one.
    EXPECT_TRUE(has_line(text, "DTSTART:20260523T100000")) << text;
    EXPECT_TRUE(has_line(text, "UID:fair@other")) << text;
}

TEST_F(VdirSync, AnEventDeletedHereAndChangedThereComesBackAsThereAndIsNamed) {
    put("fair.ics", one_event("fair@other", "Garden fair", "20260516T100000"));
    import_vdir();
    export_vdir();
    edit("Garden fair",
         [](EventRecord& record) { record.set_type(EventType::DeletedNonRepeating); });
    put("fair.ics", one_event("fair@other", "Garden fair", "20260516T140000"));
    // This side's deletion would otherwise remove a file that holds a change not yet read, and the
    // 14:00 version would be gone.
    export_vdir();  // the changed file is left for the import
    EXPECT_TRUE(platform::file_exists(in_vdir("fair.ics")));
    import_vdir();
    EXPECT_NE(out_.str().find("Conflict: Garden fair: deleted here and changed on the other side; "
                              "taken back as the other side has it"),
              std::string::npos)
        << out_.str();
    EXPECT_EQ(live_events(), 1);
    export_vdir();
    // The event was taken back just as the file has it, so there is nothing to write.
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();
}

TEST_F(VdirSync, AFileWrittenAgainInOtherBytesIsNoChangeOfTheOtherSide) {
    put("call.ics", one_event("call@other", "Call Bob", "20260312T150000"));
    import_vdir();
    export_vdir();
    edit("Call Bob", [](EventRecord& record) { record.set_start_time_text("1700"); });
    // A server gives the same item back with its lines in another order.
    put("call.ics",
        "BEGIN:VCALENDAR\r\nPRODID:-//Other//EN\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
        "DTSTART:20260312T150000\r\nSUMMARY:Call Bob\r\nUID:call@other\r\n"
        "DTSTAMP:20260101T000000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // The file's bytes differ from those last seen but its event is the same, still at 15:00. Seen
    // as a change, it would be a conflict with the 17:00 set here.
    import_vdir();
    EXPECT_EQ(out_.str().find("Conflict"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("0 added, 0 updated"), std::string::npos) << out_.str();
    export_vdir();
    // The local change was not lost by reading the rearranged file and goes out now.
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    EXPECT_TRUE(has_line(file_text(in_vdir("call.ics")), "DTSTART:20260312T170000"));
}

// vdirsyncer's own conflict resolution can put the server's version over a
// file export wrote before that file reached the server.
TEST_F(VdirSync, AWriteTheServerReplacedBeforeItArrivedIsAConflictNotALoss) {
    put("call.ics", one_event("call@other", "Call Bob", "20260312T150000"));
    import_vdir();
    export_vdir();
    edit("Call Bob", [](EventRecord& record) { record.set_start_time_text("1700"); });
    ExportSettings settings;
    settings.century = 2000;
    // Date takes month, day and year in that order: this is 1 March 2026.
    settings.horizon = default_horizon(Date{3, 1, 2026});
    settings.file_id = file_identity(events());
    // The library function is called directly because its report is needed below, which the
    // command does not hand out. It needs the namespace, as the fixture's export_vdir hides it.
    const VdirReport exported = ical::export_vdir(loaded(), settings, vdir_);
    ASSERT_EQ(exported.written, 1);
    const std::string theirs = one_event("call@other", "Call Bob", "20260312T193000");
    put("call.ics", theirs);  // what vdirsyncer's "b wins" leaves
    std::string problem;
    // Runs after the replacement and before the next import: it compares what the export wrote
    // with what is in the directory now. Without the mark, the import would have to take the
    // server's version for a plain change made after the write.
    ASSERT_TRUE(mark_replaced_writes(vdir_, exported, problem)) << problem;

    import_vdir();
    EXPECT_NE(out_.str().find("Conflict: Call Bob: changed here and on the other side"),
              std::string::npos)
        << out_.str();
    // This side's 17:00 goes out again, and the server's 19:30 stays in the conflicts directory.
    export_vdir();
    EXPECT_TRUE(has_line(file_text(in_vdir("call.ics")), "DTSTART:20260312T170000"));
    const auto kept = platform::find_files(vdir_ + "/.quorvel-conflicts", "*.ics");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(file_text(vdir_ + "/.quorvel-conflicts/" + kept[0]), theirs);
}

// A run that stops between saving the events file and keeping the state (or
// whose save fails) leaves the old state: the next run takes the same files
// again as the same events.
TEST_F(VdirSync, AStateThatLagsBehindTheEventsFileGivesNoDoublesAndLosesNothing) {
    put("a.ics", one_event("a@other", "First", "20260301T090000"));
    put("b.ics", one_event("b@other", "Second", "20260302T090000"));
    import_vdir();
    export_vdir();
    // The state as it was after the first round; it is put back below to play the stopped run.
    const std::string state = file_text(in_vdir(kVdirStateFile));
    // The other side adds one file, changes one and removes one.
    put("c.ics", one_event("c@other", "Third", "20260303T090000"));
    put("a.ics", one_event("a@other", "First moved", "20260301T100000"));
    platform::remove_file(in_vdir("b.ics"));
    import_vdir();
    EXPECT_NE(out_.str().find("1 added, 1 updated, 1 deleted"), std::string::npos) << out_.str();
    const platform::Bytes saved = *platform::read_file(events());
    // The events file now has the three changes, but the state describes the time before them.
    std::ofstream(in_vdir(kVdirStateFile), std::ios::binary) << state;  // as if killed before

    // By the old state c.ics is new, a.ics changed and b.ics gone. The import has to compare these
    // with the events themselves and see that the work is done.
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated, 0 deleted"), std::string::npos) << out_.str();
    EXPECT_EQ(*platform::read_file(events()), saved);
    export_vdir();
    // The two files are a.ics and c.ics, both as the other side wrote them.
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 2 unchanged, 0 r") << out_.str();
    EXPECT_EQ(live_events(), 2);

    // A save that fails keeps no state either.
    put("d.ics", one_event("d@other", "Fourth", "20260304T090000"));
    const std::string before = file_text(in_vdir(kVdirStateFile));
    {
        // A disk as good as full: no file grows past 64 bytes.
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered. The hard one stays as it was, since a process without
        // privileges could not raise it again.
        const rlimit full{64, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &full);
        // EXPECT and not ASSERT: a return from here would leave the limit in force for the tests
        // that follow in this process.
        EXPECT_EQ(qv5ics({"import", "--vdir", vdir_, events()}), 1);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, signal);
    }
    // Had the state been kept, it would name d.ics as taken although the events file does not hold
    // it, and the next import would pass it over.
    EXPECT_EQ(file_text(in_vdir(kVdirStateFile)), before);
    import_vdir();
    EXPECT_NE(out_.str().find("1 added"), std::string::npos) << out_.str();
    EXPECT_EQ(live_events(), 3);
}

TEST_F(VdirSync, AnExportBeforeTheImportIsTakenAgainGivesNoEventASecondFile) {
    put("a.ics", one_event("a@other", "First", "20260301T090000"));
    put("b.ics", one_event("b@other", "Second", "20260302T090000"));
    // The import saves the events file, but its state cannot be written.
    ASSERT_TRUE(platform::make_directory(in_vdir(kVdirStateFile)));
    // A directory stands where the state file belongs, so the state cannot be put there. The
    // command reports failure although the two events are already saved.
    EXPECT_EQ(qv5ics({"import", "--vdir", vdir_, events()}), 1);
    // rmdir takes the directory away only if it is empty. After it there is no state at all, as if
    // that import had not run.
    ASSERT_EQ(::rmdir(in_vdir(kVdirStateFile).c_str()), 0);
    EXPECT_EQ(live_events(), 2);

    export_vdir();  // run by hand before the import is run again
    // Without a state the two events look new here. Writing them would give each a second file
    // beside a.ics and b.ics, so the export holds them back and says so.
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 0 unchanged, 0 r") << out_.str();
    EXPECT_NE(out_.str().find("2 events new here wait for that import"), std::string::npos)
        << out_.str();
    // This import finds the events in the two files again and keeps the state, after which the
    // export has nothing to hold back.
    import_vdir();
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 2 unchanged, 0 r") << out_.str();
    EXPECT_EQ(live_events(), 2);
    EXPECT_EQ(platform::find_files(vdir_, "*.ics").size(), 2U);
}

TEST_F(VdirSync, TheStateOfAnEarlierReleaseWritesAndTakesNothing) {
    put("phone.ics", kPhoneEvent);
    import_vdir();
    std::ofstream(dir_ + "own.ics", std::ios::binary)
        << one_event("own@other", "Own", "20260301T090000");
    // A plain import and not one from the vdir, so the export that follows has an event of this
    // side to write. The state then names one file of each origin.
    ASSERT_EQ(qv5ics({"import", dir_ + "own.ics", events()}), 0);
    export_vdir();
    // Lines "<event number> <hash> <file name>", as the earlier release kept them.
    std::istringstream lines(file_text(in_vdir(kVdirStateFile)));
    std::string line, legacy;
    // The first line names the format and is not an entry.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, number, hash;
        std::getline(fields, name, '\t');
        std::getline(fields, number, '\t');
        std::getline(fields, hash, '\t');
        // Turns the tab-separated fields of today into the old order: name "phone.ics", number 4
        // and hash "ab12" give "4 ab12 phone.ics". Fields after the third have no place in the old
        // form and are dropped.
        legacy += number + " " + hash + " " + name + "\n";
    }
    std::ofstream(in_vdir(kVdirStateFile), std::ios::binary) << legacy;
    const std::string phone = file_text(in_vdir("phone.ics"));
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated, 0 deleted"), std::string::npos) << out_.str();
    export_vdir();
    // Both files count as unchanged, so moving on from the old form does not rewrite the whole
    // directory.
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 2 unchanged, 0 r") << out_.str();
    EXPECT_EQ(file_text(in_vdir("phone.ics")), phone);
}

TEST_F(VdirSync, RefusedFilesAreNamedOnceWithWhatToDo) {
    put("long.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
        "UID:long@other\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Trip\r\n"
        "DTSTART;VALUE=DATE:20260301\r\nDTEND;VALUE=DATE:20260305\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n");
    import_vdir();
    // DTEND is the first day no longer included: 1 March up to 5 March covers the 1st to the 4th,
    // which makes 4 days.
    EXPECT_NE(out_.str().find("Refused: long.ics: Trip: it lasts 4 days"), std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("are not read again until they change"), std::string::npos);
    export_vdir();
    // The file was named by the import, so the export does not mention it a second time, and it
    // must not delete it as an item without an event.
    EXPECT_EQ(out_.str().find("left as they are"), std::string::npos) << out_.str();
    EXPECT_TRUE(platform::file_exists(in_vdir("long.ics")));
    import_vdir();
    // The file has not changed since it was refused, so it is neither read nor reported again.
    EXPECT_EQ(out_.str().find("Refused"), std::string::npos) << out_.str();
}

TEST_F(VdirSync, LeftoversOfKilledSavesGoAndAMissingDirectoryIsMade) {
    put("one.ics", one_event("one@other", "One", "20260301T090000"));
    import_vdir();
    // Leftovers carry the name of the file being saved, then ".qvsave-" and six characters. One
    // stands for a calendar file and one for the state.
    put("x.ics.qvsave-AbC123", "half");
    put(".quorvel-sync.qvsave-Zz9999", "half");
    export_vdir();
    EXPECT_FALSE(platform::file_exists(in_vdir("x.ics.qvsave-AbC123")));
    EXPECT_FALSE(platform::file_exists(in_vdir(".quorvel-sync.qvsave-Zz9999")));
    EXPECT_EQ(qv5ics({"export", "--vdir", dir_ + "new", events()}), 0) << err_.str();
    // The new directory has no file for this event yet, so its name is made from the UID.
    EXPECT_EQ(platform::find_files(dir_ + "new", "*.ics"),
              std::vector<std::string>{"one@other.ics"});
    // Only the last directory of a path is made. Here its parent is missing too, and the command
    // fails, naming the path.
    EXPECT_EQ(qv5ics({"export", "--vdir", dir_ + "none/deeper", events()}), 1);
    EXPECT_NE(err_.str().find("cannot create the directory " + dir_ + "none/deeper"),
              std::string::npos)
        << err_.str();
}

TEST_F(VdirSync, ImportingTheSameFileTwiceChangesNothingAndTheUidGoesBackOut) {
    const std::string invitation = dir_ + "invite.ics";
    std::ofstream(invitation, std::ios::binary)
        << one_event("invite-7@mail.example", "Board meeting", "20260320T100000");
    ASSERT_EQ(qv5ics({"import", invitation, events()}), 0) << err_.str();
    const platform::Bytes once = *platform::read_file(events());
    ASSERT_EQ(qv5ics({"import", invitation, events()}), 0) << err_.str();
    // The second import knows the event by what the first one kept, and the bytes of the events
    // file do not change either.
    EXPECT_EQ(out_.str(), "0 taken (0 of them updated), 1 unchanged, 0 refused\n");
    EXPECT_EQ(*platform::read_file(events()), once);
    // Without --vdir and a directory the calendar goes to standard output, here out_.
    ASSERT_EQ(qv5ics({"export", events()}), 0);
    EXPECT_TRUE(has_line(out_.str(), "UID:invite-7@mail.example")) << out_.str();
    // The copy already on the server is that event, not a second one.
    put("srv.ics", one_event("invite-7@mail.example", "Board meeting", "20260320T100000"));
    // The vdir has no state yet and srv.ics has a name not seen before, so the UID is what ties
    // the file to the event already here.
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated"), std::string::npos) << out_.str();
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();
    EXPECT_EQ(live_events(), 1);
}

// A phone's weekly event with one date given a SUMMARY of its own, and one
// moved to a whole day: each such date is an event of its own here.
std::string yoga_with_overrides() {
    // The series starts on Monday 2 March at 18:00. The occurrence of the 9th is an hour earlier
    // with its own summary and place; that of the 16th becomes the whole day of the 17th.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
           "BEGIN:VEVENT\r\nUID:yoga@phone\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Yoga\r\n"
           "LOCATION:Studio\r\nDTSTART:20260302T180000\r\nDTEND:20260302T190000\r\n"
           "RRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:yoga@phone\r\nDTSTAMP:20260101T000000Z\r\n"
           "RECURRENCE-ID:20260309T180000\r\nSUMMARY:Yoga in the park\r\nLOCATION:Park\r\n"
           "DTSTART:20260309T170000\r\nDTEND:20260309T180000\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:yoga@phone\r\nDTSTAMP:20260101T000000Z\r\n"
           "RECURRENCE-ID:20260316T180000\r\nSUMMARY:Yoga\r\n"
           "DTSTART;VALUE=DATE:20260317\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST_F(VdirSync, DatesOfTheirOwnImportedTwiceLeaveTheSeriesAndGoOutUnderUidsOfTheirOwn) {
    const std::string yoga = dir_ + "yoga.ics";
    std::ofstream(yoga, std::ios::binary) << yoga_with_overrides();
    ASSERT_EQ(qv5ics({"import", yoga, events()}), 0) << err_.str();
    // The series counts as one and each of the two dates as another.
    EXPECT_NE(out_.str().find("3 taken"), std::string::npos) << out_.str();
    const platform::Bytes once = *platform::read_file(events());
    ASSERT_EQ(qv5ics({"import", yoga, events()}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "0 taken (0 of them updated), 3 unchanged, 0 refused\n");
    EXPECT_EQ(*platform::read_file(events()), once);
    ASSERT_EQ(qv5ics({"export", events()}), 0);
    const auto lines = lines_of(out_.str());
    // All three go out as events, but only the series may use the phone's UID; sharing it without
    // a RECURRENCE-ID would make them one item to other programs.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "UID:yoga@phone"), 1) << out_.str();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BEGIN:VEVENT"), 3) << out_.str();
}

TEST_F(VdirSync, DatesOfTheirOwnInAFileAreEventsHereAndGoBackInTheirOverrides) {
    put("yoga.ics", yoga_with_overrides());
    import_vdir();
    EXPECT_NE(out_.str().find("3 added, 0 updated, 0 deleted, 0 refused"), std::string::npos)
        << out_.str();
    EXPECT_EQ(live_events(), 3);
    export_vdir();
    // Three events here belong to a single file, so the count is of files and not of events.
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated, 0 deleted"), std::string::npos) << out_.str();
    EXPECT_EQ(file_text(in_vdir("yoga.ics")), yoga_with_overrides());

    // The series changed here: its dates of their own stay as the phone wrote them.
    edit("Yoga ", [](EventRecord& record) {
        // "Yoga " also fits the two dates of their own, so the change picks the series by its
        // repeating.
        if (record.is_repeating()) record.set_start_time_text("1830");
    });
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    std::string text = file_text(in_vdir("yoga.ics"));
    for (const char* kept :
         {"DTSTART:20260302T183000", "LOCATION:Studio", "RECURRENCE-ID:20260309T180000",
          "SUMMARY:Yoga in the park", "LOCATION:Park", "DTSTART:20260309T170000",
          "RECURRENCE-ID:20260316T180000", "DTSTART;VALUE=DATE:20260317"})
        EXPECT_TRUE(has_line(text, kept)) << kept << "\n" << text;
    // A date with an override is already replaced by it. An EXDATE as well would remove it from
    // the series a second way.
    EXPECT_EQ(text.find("EXDATE"), std::string::npos) << text;
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated, 0 deleted"), std::string::npos) << out_.str();
    EXPECT_EQ(live_events(), 3);

    // A date of its own renamed here goes back in its override; one deleted
    // here takes its override with it, the date excluded.
    edit("Yoga in the park",
         [](EventRecord& record) { record.set_description("Yoga by the lake"); });
    DecodedEventsFile file = loaded();
    // Found by its date, because its description "Yoga" is the same as that of the series.
    for (EventRecord& record : file.events)
        if (record.start_date_text() == "03/17/26") record.set_type(EventType::DeletedNonRepeating);
    ASSERT_TRUE(platform::write_file_atomic(events(), encode_with_counts(file)));
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    text = file_text(in_vdir("yoga.ics"));
    // The excluded date is the 16th, where the series has it, and not the 17th it was moved to.
    // Its time is 18:30, as the series was changed to that above.
    for (const char* kept : {"SUMMARY:Yoga by the lake", "LOCATION:Park",
                             "RECURRENCE-ID:20260309T180000", "EXDATE:20260316T183000"})
        EXPECT_TRUE(has_line(text, kept)) << kept << "\n" << text;
    EXPECT_FALSE(has_line(text, "RECURRENCE-ID:20260316T180000")) << text;
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated, 0 deleted"), std::string::npos) << out_.str();
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();

    // The phone drops its date of its own: that event goes here too.
    const auto park = text.find("BEGIN:VEVENT", text.find("END:VEVENT"));
    // Cuts out the second VEVENT, the override of the 9th: park is where it begins, and 12 covers
    // "END:VEVENT" with its CRLF.
    put("yoga.ics", text.substr(0, park) + text.substr(text.find("END:VEVENT", park) + 12));
    import_vdir();
    EXPECT_NE(out_.str().find("1 deleted"), std::string::npos) << out_.str();
    // The series alone is left: one date was deleted here and the other has now gone with the
    // phone's.
    EXPECT_EQ(live_events(), 1);
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();
}

// An import stopped after it saved the events file, before it kept what
// tells the file's events apart (the sync state and the UIDs): the next run
// finds the series and its dates of their own here again, and none of them
// goes out as a second item.
TEST_F(VdirSync, DatesOfTheirOwnTakenByAStoppedImportStayInTheirFile) {
    put("yoga.ics", yoga_with_overrides());
    import_vdir();
    ASSERT_EQ(live_events(), 3);
    // Both records of which event came from which file go, while the events file keeps its three
    // events. The next import has to match them by content.
    std::filesystem::remove(in_vdir(".quorvel-sync"));
    std::filesystem::remove(events() + ".uids");
    import_vdir();
    EXPECT_NE(out_.str().find("0 added"), std::string::npos) << out_.str();
    EXPECT_EQ(live_events(), 3);
    edit("Yoga ", [](EventRecord& record) {
        if (record.is_repeating()) record.set_start_time_text("1830");
    });
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    std::vector<std::string> items;
    // The directory holds the sync state as well, so the list is limited to calendar files.
    for (const auto& entry : std::filesystem::directory_iterator(vdir_))
        if (entry.path().extension() == ".ics") items.push_back(entry.path().filename());
    // A date of its own that had lost its tie to the series would show up here as a second file.
    EXPECT_EQ(items, std::vector<std::string>{"yoga.ics"});
    EXPECT_TRUE(has_line(file_text(in_vdir("yoga.ics")), "SUMMARY:Yoga in the park"));
}

TEST_F(VdirSync, AnOverrideRefusedHereStaysInItsFileWhenTheSeriesChanges) {
    std::string text = yoga_with_overrides();
    const std::string park = "DTSTART:20260309T170000\r\nDTEND:20260309T180000";
    // From 23:00 to 01:00 on the next day, which this program does not hold, so this one override
    // is refused while the rest of the file is taken.
    text.replace(text.find(park), park.size(), "DTSTART:20260309T230000\r\nDTEND:20260310T010000");
    put("yoga.ics", text);
    import_vdir();
    EXPECT_NE(out_.str().find("Refused: yoga.ics: Yoga in the park: it runs past midnight"),
              std::string::npos)
        << out_.str();
    export_vdir();
    edit("Yoga ", [](EventRecord& record) {
        if (record.is_repeating()) {
            RepeatBlock block = record.repeat_block();
            // An expiry date changes the series alone and forces the file to be written again.
            block.set_expiry_text("06/01/26");
            record.set_repeat_block(block);
        }
    });
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    const std::string written = file_text(in_vdir("yoga.ics"));
    // There is no event here for the refused date, so its override has to be carried over from the
    // file as it stands.
    for (const char* kept : {"RECURRENCE-ID:20260309T180000", "SUMMARY:Yoga in the park",
                             "LOCATION:Park", "DTSTART:20260309T230000"})
        EXPECT_TRUE(has_line(written, kept)) << kept << "\n" << written;
}

TEST_F(VdirSync, ASeriesDeletedHereLeavesItsDatesOfTheirOwnInFilesOfTheirOwn) {
    put("yoga.ics", yoga_with_overrides());
    import_vdir();
    export_vdir();
    edit("Yoga ", [](EventRecord& record) {
        if (record.is_repeating()) record.set_type(EventType::DeletedRepeating);
    });
    export_vdir();
    // The series' file is removed and each of the two dates gets a file of its own. The first 30
    // characters hold all three counts.
    EXPECT_EQ(out_.str().substr(0, 30), "2 written, 0 unchanged, 1 remo") << out_.str();
    EXPECT_FALSE(platform::file_exists(in_vdir("yoga.ics")));
    const auto files = platform::find_files(vdir_, "*.ics");
    ASSERT_EQ(files.size(), 2u);
    std::string texts;
    // The names of the new files are not fixed, so their texts are joined and searched together.
    for (const std::string& name : files) texts += file_text(in_vdir(name));
    EXPECT_TRUE(has_line(texts, "SUMMARY:Yoga in the park")) << texts;
    EXPECT_TRUE(has_line(texts, "DTSTART;VALUE=DATE:20260317")) << texts;
    // The phone's UID belonged to the deleted series. Under it, the two dates could be taken for
    // that series.
    EXPECT_FALSE(has_line(texts, "UID:yoga@phone")) << texts;
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated, 0 deleted"), std::string::npos) << out_.str();
    EXPECT_EQ(live_events(), 2);
}

TEST_F(VdirSync, ASeriesDeletedHereAndChangedThereComesBackWithoutDoublingItsDates) {
    put("yoga.ics", yoga_with_overrides());
    import_vdir();
    export_vdir();
    edit("Yoga ", [](EventRecord& record) {
        if (record.is_repeating()) record.set_type(EventType::DeletedRepeating);
    });
    std::string changed = yoga_with_overrides();
    // 23 is the length of "DTSTART:20260302T180000"; only the series moves, to 18:15.
    changed.replace(changed.find("DTSTART:20260302T180000"), 23, "DTSTART:20260302T181500");
    put("yoga.ics", changed);
    import_vdir();
    EXPECT_NE(out_.str().find("Conflict: Yoga: deleted here and changed on the other side; taken "
                              "back as the other side has it"),
              std::string::npos)
        << out_.str();
    // Just the series is added. Its two dates were still live here, so adding them again would
    // give five events instead of three.
    EXPECT_NE(out_.str().find("1 added, 0 updated, 0 deleted"), std::string::npos) << out_.str();
    EXPECT_EQ(live_events(), 3);
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();
    EXPECT_EQ(file_text(in_vdir("yoga.ics")), changed);
}

TEST_F(VdirSync, ASeriesDeletedThereKeepsHereOnlyWhatChangedHere) {
    put("yoga.ics", yoga_with_overrides());
    import_vdir();
    export_vdir();
    // Of the three events this one alone differs from what the phone last had.
    edit("Yoga in the park", [](EventRecord& record) { record.set_start_time_text("1600"); });
    platform::remove_file(in_vdir("yoga.ics"));
    import_vdir();
    EXPECT_NE(out_.str().find("Conflict: Yoga in the park: changed here and deleted on the other "
                              "side; kept here and sent again"),
              std::string::npos)
        << out_.str();
    // The series and the whole day were untouched here, so they follow the deletion; the changed
    // date is the one that stays.
    EXPECT_NE(out_.str().find("0 added, 0 updated, 2 deleted"), std::string::npos) << out_.str();
    EXPECT_EQ(live_events(), 1);
    export_vdir();
    const auto files = platform::find_files(vdir_, "*.ics");
    // The date goes out in a single file with the 16:00 set here, though the series it came from
    // is gone.
    ASSERT_EQ(files.size(), 1u);
    const std::string text = file_text(in_vdir(files[0]));
    EXPECT_TRUE(has_line(text, "DTSTART:20260309T160000")) << text;
    EXPECT_TRUE(has_line(text, "SUMMARY:Yoga in the park")) << text;
}

TEST_F(VdirSync, TheStateOfTheReleaseBeforeIsReadAsItWas) {
    put("phone.ics", kPhoneEvent);
    import_vdir();
    export_vdir();
    std::string state = file_text(in_vdir(kVdirStateFile));
    ASSERT_TRUE(state.starts_with("quorvel-sync 3\n")) << state;
    // 14 is the length of "quorvel-sync 3". The line end and the entries stay as they are, so the
    // test covers a state whose content fits both versions.
    state.replace(0, 14, "quorvel-sync 2");
    std::ofstream(in_vdir(kVdirStateFile), std::ios::binary) << state;
    import_vdir();
    EXPECT_NE(out_.str().find("0 added, 0 updated, 0 deleted"), std::string::npos) << out_.str();
    export_vdir();
    EXPECT_EQ(out_.str().substr(0, 27), "0 written, 1 unchanged, 0 r") << out_.str();
    EXPECT_EQ(file_text(in_vdir("phone.ics")), kPhoneEvent);
    EXPECT_EQ(live_events(), 1);
}

// What the plain import says of a file, the vdir sync says of its files:
// lines mended or left out and libical's messages on standard error as this
// program's own lines naming the file, summaries that lost characters.
TEST_F(VdirSync, WhatAFileMendedOrLostIsSaidNamingTheFile) {
    // Of the two characters outside ASCII, the first has a stored form and the second does not; it
    // becomes a question mark, which the import has to report.
    std::string text = one_event("cafe@other", "Caf\xc3\xa9 \xe2\x98\x95 Anna", "20260312T150000");
    // The surplus END:VEVENT is the tenth line of the text, right after the real one, and the
    // expected message gives that number.
    text.insert(text.find("END:VCALENDAR"), "END:VEVENT\r\n");
    put("cafe.ics", text);
    // A file refused whole is read for its UID too.
    std::string cancelled = one_event("gone@other", "Gone", "20260313T150000");
    // The STATUS line comes before the end of the event and pushes the surplus line to 11.
    cancelled.insert(cancelled.find("END:VEVENT"), "STATUS:CANCELLED\r\n");
    cancelled.insert(cancelled.find("END:VCALENDAR"), "END:VEVENT\r\n");
    put("gone.ics", cancelled);
    // Catches what is written to the process's own standard error. It must stay empty, as
    // libical's messages are meant to arrive in err_ with the file's name.
    testing::internal::CaptureStderr();
    import_vdir();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(out_.str().find("Refused: gone.ics: Gone: it is cancelled"), std::string::npos);
    // cafe.ics is read with the surplus line already taken out, so libical has no complaint about
    // it. gone.ics is also read as it stands for its UID, which brings libical's line.
    EXPECT_EQ(err_.str(),
              "qv5ics: " + in_vdir("cafe.ics") + ": line 10: END:VEVENT without its BEGIN\n" +
                  "qv5ics: " + in_vdir("gone.ics") + ": line 11: END:VEVENT without its BEGIN\n" +
                  "qv5ics: " + in_vdir("gone.ics") + ": libical: Encountered END before BEGIN\n");
    // Without gone.ics the exports below can only speak of cafe.ics.
    platform::remove_file(in_vdir("gone.ics"));
    EXPECT_NE(
        out_.str().find(
            "Characters lost: Caf\xc3\xa9 \xe2\x98\x95 Anna (stored as Caf\xc3\xa9 ? Anna)\n"),
        std::string::npos)
        << out_.str();
    export_vdir();

    // The file changed in place is read whole: libical's words on it are ours too.
    edit("Caf", [](EventRecord& record) { record.set_start_time_text("1700"); });
    testing::internal::CaptureStderr();
    export_vdir();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(out_.str().substr(0, 10), "1 written,") << out_.str();
    // The export changes the file from its original text, surplus line included, so libical's
    // message appears now where the import of this file had none.
    EXPECT_EQ(err_.str(),
              "qv5ics: " + in_vdir("cafe.ics") + ": libical: Encountered END before BEGIN\n")
        << err_.str();
    EXPECT_TRUE(has_line(file_text(in_vdir("cafe.ics")), "DTSTART:20260312T170000"));
}

}  // namespace
}  // namespace qv::ical
