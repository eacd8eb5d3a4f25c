// The walk through iCalendar text one component at a time, and what the
// import makes of what the walk mends.
#include "ical/ics_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "events/events_table.h"
#include "ical/command.h"
#include "ical/ics_import.h"
#include "platform/files.h"

namespace qv::ical {
namespace {

// Builds small calendars as text, feeds them to IcsStream, read_ics() and the import command, and
// compares the parts, refusals, notices and messages that come back. The stream tests call next()
// until it gives nothing and then read the problems of the calendar as a whole. One damaged
// calendar is used at two levels: first for what the walk mends, then for what the import reports
// about it. The line numbers in the expected messages count the lines written by vevent() and
// calendar(), so a line added to either helper shifts them.
constexpr int kCentury = 2000;

std::string vevent(const std::string& summary, const std::string& more = "") {
    return "BEGIN:VEVENT\r\nUID:" + summary + "@x\r\nSUMMARY:" + summary +
           "\r\nDTSTART;VALUE=DATE:20260310\r\n" + more + "END:VEVENT\r\n";
}

std::string calendar(const std::string& inside) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Home\r\n" + inside + "END:VCALENDAR\r\n";
}

// Serves refusals and notices alike. An entry that belongs to no event has an empty name, so its
// line starts with ": ".
std::string labels(const std::vector<Refusal>& refusals) {
    std::string text;
    for (const Refusal& refusal : refusals) text += refusal.event + ": " + refusal.reason + "\n";
    return text;
}

TEST(IcsStream, GivesEachComponentOfTheCalendarWithItsOwnLines) {
    const std::string text =
        calendar("BEGIN:VTIMEZONE\r\nTZID:Z\r\nEND:VTIMEZONE\r\n" +
                 vevent("One", "BEGIN:VALARM\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n") +
                 "BEG\r\n IN:VEVENT\r\nSUMMARY:Two\r\n folded\r\nEND:VEVENT\r\n");
    IcsStream stream(text, "VEVENT");
    std::vector<std::string> names, texts;
    while (auto part = stream.next()) {
        names.push_back(part->name);
        texts.push_back(part->text);
        EXPECT_TRUE(part->problems.empty());
    }
    // The VALARM is no part of its own but stays inside its VEVENT, and the BEGIN folded across
    // two lines still opens one.
    ASSERT_EQ(names, (std::vector<std::string>{"VTIMEZONE", "VEVENT", "VEVENT"}));
    EXPECT_EQ(texts[0], "");  // not kept
    EXPECT_EQ(texts[1], vevent("One", "BEGIN:VALARM\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n"));
    // The text keeps its folds byte for byte, although the name was recognised across one.
    EXPECT_EQ(texts[2], "BEG\r\n IN:VEVENT\r\nSUMMARY:Two\r\n folded\r\nEND:VEVENT\r\n");
    EXPECT_EQ(stream.calendar_lines(), "VERSION:2.0\r\nX-WR-CALNAME:Home\r\n");
    EXPECT_TRUE(stream.calendar_problems().empty());
}

TEST(IcsStream, LeavesOutWhatWouldConfuseAParserAndSaysWhere) {
    const std::string long_line = "DESCRIPTION:" + std::string(kMaxLineLength, 'x') + "\r\n";
    const std::string text =
        "END:VEVENT\r\n" + calendar(vevent("Stray", "END:VALARM\r\n") + vevent("Long", long_line) +
                                    "BEGIN:VEVENT\r\nSUMMARY:Cut\r\n");
    IcsStream stream(text, "VEVENT");
    auto stray = stream.next();
    ASSERT_TRUE(stray);
    EXPECT_EQ(stray->problems, std::vector<std::string>{"line 9: END:VALARM without its BEGIN"});
    EXPECT_EQ(stray->text, vevent("Stray"));
    auto long_one = stream.next();
    ASSERT_TRUE(long_one);
    EXPECT_TRUE(long_one->line_left_out);
    EXPECT_EQ(long_one->text, vevent("Long"));
    auto cut = stream.next();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->unterminated);
    // The walk supplies the missing END:VEVENT, so that the text handed on is balanced.
    EXPECT_EQ(cut->text, "BEGIN:VEVENT\r\nSUMMARY:Cut\r\nEND:VEVENT\r\n");
    EXPECT_EQ(cut->problems,
              std::vector<std::string>{"line 19: END:VCALENDAR before its END:VEVENT"});
    EXPECT_FALSE(stream.next());
    EXPECT_EQ(stream.calendar_problems(),
              std::vector<std::string>{"line 1: END:VEVENT without its BEGIN"});

    // A text cut short closes what it left open.
    IcsStream cut_short("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nBEGIN:VALARM\r\n", "VEVENT");
    const auto open = cut_short.next();
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->unterminated);
    // What is still open is closed from the inside out: the alarm first, then the event.
    EXPECT_EQ(open->text, "BEGIN:VEVENT\r\nBEGIN:VALARM\r\nEND:VALARM\r\nEND:VEVENT\r\n");
    EXPECT_FALSE(cut_short.next());
    EXPECT_EQ(cut_short.calendar_problems(),
              std::vector<std::string>{"the text ends before its END:VCALENDAR"});
}

TEST(IcsImportLimits, WhatTheWalkMendedIsReportedByVevent) {
    const std::string long_line = "DESCRIPTION:" + std::string(kMaxLineLength + 1, 'x') + "\r\n";
    // The variable is already in scope inside its own initializer and hides the helper of the same
    // name, hence the qualified call.
    const ImportedCalendar calendar =
        read_ics("END:VEVENT\r\n" + ::qv::ical::calendar(vevent("Stray", "END:VALARM\r\n") +
                                                         vevent("Long", long_line) +
                                                         "BEGIN:VEVENT\r\nSUMMARY:Cut\r\n"),
                 ImportSettings{kCentury});
    ASSERT_EQ(calendar.events.size(), 1u);
    // Only Stray survives: a stray END costs an event nothing but a notice, while a line left out
    // or a missing END refuses the whole event.
    EXPECT_EQ(labels(calendar.refusals),
              "Long: a line of it is longer than 1048576 bytes, the most read\n"
              "Cut: the text ends inside it (no END:VEVENT)\n");
    // 1048589 is the 12 characters of "DESCRIPTION:" plus 1048577, so the CRLF is not counted.
    EXPECT_EQ(labels(calendar.notices),
              ": line 1: END:VEVENT without its BEGIN\n"
              "Stray: line 9: END:VALARM without its BEGIN\n"
              "Long: line 15: a line of 1048589 bytes is not read\n"
              "Cut: line 19: END:VCALENDAR before its END:VEVENT\n");
}

TEST(IcsImportLimits, ReadingStopsAsSoonAsTheEventsFileIsFull) {
    std::string inside;
    for (const char* name : {"A", "B", "C", "D", "E"}) inside += vevent(name);
    ImportSettings settings{kCentury};
    // With room for two of the five, A and B are taken. C carries the single refusal, which also
    // counts D and E.
    settings.room = 2;
    const ImportedCalendar calendar = read_ics(::qv::ical::calendar(inside), settings);
    ASSERT_EQ(calendar.events.size(), 2u);
    EXPECT_EQ(labels(calendar.refusals),
              "C: the events file can take no more events: it and the 2 VEVENTs after it are "
              "not read\n");
}

TEST(IcsImportLimits, AFileTooLargeIsNotReadAndLibicalSaysNothingOnItsOwn) {
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/qv-icslimits-XXXXXX";
    const std::string dir = std::string(::mkdtemp(name)) + "/";
    ASSERT_EQ(create_empty_events_file(dir + "CALEVENT.QV5").status, SaveStatus::Written);
    {
        std::ofstream large(dir + "large.ics", std::ios::binary);
        large << calendar(vevent("Big"));
    }
    // Extends the file to one byte over the limit without writing 64 MB. The message rounds up, so
    // that byte shows as 65 MB.
    ASSERT_EQ(::truncate((dir + "large.ics").c_str(), kMaxImportBytes + 1), 0);  // sparse
    std::ostringstream out, err;
    EXPECT_EQ(run_qv5ics({"import", dir + "large.ics", dir + "CALEVENT.QV5"}, out, err), 1);
    EXPECT_EQ(err.str(), "qv5ics: " + dir +
                             "large.ics: it is 65 MB long; a file to import "
                             "holds at most 64 MB\n");

    // An END before any BEGIN: this program's line, never libical's own.
    std::ofstream(dir + "stray.ics", std::ios::binary)
        << calendar(vevent("Party") + "END:VEVENT\r\n");
    out.str("");
    err.str("");
    // The command writes its messages to the err stream passed in, so whatever reaches the real
    // stderr comes from elsewhere, such as libical.
    testing::internal::CaptureStderr();
    // A stray END is only a notice: the event is still taken and the exit code is 0, against 1 for
    // the file that was too large.
    EXPECT_EQ(run_qv5ics({"import", dir + "stray.ics", dir + "CALEVENT.QV5"}, out, err), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(err.str(), "qv5ics: " + dir + "stray.ics: line 9: END:VEVENT without its BEGIN\n");
    EXPECT_NE(out.str().find("Taken: Party"), std::string::npos);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace qv::ical
