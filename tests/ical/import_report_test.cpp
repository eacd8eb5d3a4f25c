// What `qv5ics import` says about the summaries it took.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "events/events_table.h"
#include "ical/command.h"

namespace qv::ical {
namespace {

std::string vevent(const std::string& uid, const std::string& summary) {
    return "BEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20260301T000000Z\r\n"
           "DTSTART;VALUE=DATE:20260310\r\nSUMMARY:" +
           summary + "\r\nEND:VEVENT\r\n";
}

// A summary whose characters code page 437 lacks is named, with what the
// description holds instead; one that fits is not.
TEST(ImportReport, SummariesThatLostCharactersAreNamed) {
    char name[] = "/tmp/qv-icsreport-XXXXXX";
    const std::string dir = std::string(::mkdtemp(name)) + "/";
    std::ofstream(dir + "in.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
        << vevent("1@test", "Pay 50€") << vevent("2@test", "Café crème")
        << vevent("3@test", "Party 🎉 at 8") << "END:VCALENDAR\r\n";
    ASSERT_EQ(create_empty_events_file(dir + "CALEVENT.QV5").status, SaveStatus::Written);
    std::ostringstream out, err;
    EXPECT_EQ(run_qv5ics({"import", dir + "in.ics", dir + "CALEVENT.QV5"}, out, err), 0)
        << err.str();
    EXPECT_EQ(out.str(),
              "Taken: Pay 50?\n"
              "Taken: Café crème\n"
              "Taken: Party ? at 8\n"
              "Characters lost: Pay 50€ (stored as Pay 50?)\n"
              "Characters lost: Party 🎉 at 8 (stored as Party ? at 8)\n"
              "3 taken (0 of them updated), 0 unchanged, 0 refused\n");
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace qv::ical
