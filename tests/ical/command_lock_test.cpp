// qv5ics beside a running quorvel session: the session saves its whole table,
// so an import into its file would be dropped by the session's next save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "events/events_table.h"
#include "ical/command.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace qv::ical {
namespace {

// One all-day event without a rule, enough for a successful import to change the bytes of an empty
// events file.
constexpr const char* kCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:one@test\r\nDTSTAMP:20260301T000000Z\r\n"
    "DTSTART;VALUE=DATE:20260310\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

class ImportBesideASession : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qv-icslock-XXXXXX";
        dir_ = ::mkdtemp(name);
        dir_ += '/';
        std::ofstream(dir_ + "in.ics", std::ios::binary) << kCalendar;
        ASSERT_EQ(create_empty_events_file(events()).status, SaveStatus::Written);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string events() const { return dir_ + "CALEVENT.QV5"; }
    // Empties both streams first, so the expectations after a call see the output of that call
    // alone.
    int qv5ics(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return run_qv5ics(arguments, out_, err_);
    }
    std::string dir_;
    std::ostringstream out_, err_;
};

// The same import runs twice, first with the lock held and then after its release, so the lock is
// what makes the difference between exit status 1 and 0.
TEST_F(ImportBesideASession, ImportIsRefusedWhileASessionHoldsTheFile) {
    const platform::Bytes before = *platform::read_file(events());
    {
        // The lock lives as long as this inner block; its destructor must run before the last
        // import below can succeed.
        const platform::FileLock session = platform::FileLock::try_lock(events());
        ASSERT_TRUE(session.held());
        EXPECT_EQ(qv5ics({"import", dir_ + "in.ics", events()}), 1);
        EXPECT_EQ(err_.str(), "qv5ics: " + events() + " is in use by another Quorvel session\n");
        EXPECT_EQ(out_.str(), "");
        // Importing a directory meets the same lock, and after both refusals the file still has
        // its first bytes.
        EXPECT_EQ(qv5ics({"import", "--vdir", dir_, events()}), 1);
        EXPECT_EQ(*platform::read_file(events()), before);
        // Export only reads.
        EXPECT_EQ(qv5ics({"export", events()}), 0);
        EXPECT_NE(out_.str().find("BEGIN:VCALENDAR"), std::string::npos);
    }
    EXPECT_EQ(qv5ics({"import", dir_ + "in.ics", events()}), 0) << err_.str();
    EXPECT_NE(*platform::read_file(events()), before);
    // By now the session's lock and the import's own are released, and neither may leave a lock
    // file behind.
    EXPECT_EQ(platform::find_files(dir_, "*.lck"), std::vector<std::string>{});
}

// A lock that cannot be taken (a directory in the lock file's place) stops
// the import as a session holding the file does: a session may be open on it.
TEST_F(ImportBesideASession, ImportIsRefusedWhenTheLockCannotBeTaken) {
    const platform::Bytes before = *platform::read_file(events());
    ASSERT_EQ(::mkdir((events() + ".lck").c_str(), 0755), 0);
    EXPECT_EQ(qv5ics({"import", dir_ + "in.ics", events()}), 1);
    EXPECT_EQ(err_.str(), "qv5ics: " + events() + " cannot be locked for this session: " +
                              events() + ".lck: Is a directory\n");
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(*platform::read_file(events()), before);
}

}  // namespace
}  // namespace qv::ical
