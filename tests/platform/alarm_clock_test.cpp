// The alarm clock wakes for its moment and for the files it watches, not for
// other files of their directory.
#include "platform/alarm_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/clock.h"

namespace qv::platform {
namespace {

class AlarmClockTest : public ::testing::Test {
  protected:
    AlarmClockTest() {
        char name[] = "/tmp/qv-alarm-XXXXXX";
        dir_ = ::mkdtemp(name);
    }
    ~AlarmClockTest() override { std::filesystem::remove_all(dir_); }

    // The delay gives the test time to be asleep in sleep_until() before the file appears. The
    // path is built into the closure by value, as name may be gone when the thread runs.
    void write_later(const std::string& name) {
        writer_ = std::thread([path = dir_ + "/" + name] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ofstream(path) << "x";
        });
    }
    // The join has to come before the destructor removes the directory the thread writes into;
    // destroying a thread that is still joinable would also end the program.
    void TearDown() override {
        if (writer_.joinable()) writer_.join();
    }

    std::string dir_;
    std::thread writer_;
};

TEST_F(AlarmClockTest, WakesAtAMomentPassedAtOnce) {
    AlarmClock alarm;
    EXPECT_EQ(alarm.sleep_until(now_seconds() - 1), AlarmClock::Wake::Due);
}

TEST_F(AlarmClockTest, WakesWhenAWatchedFileIsWrittenNamedWithoutRegardToCase) {
    AlarmClock alarm;
    std::string error;
    ASSERT_TRUE(alarm.watch(dir_ + "/", {"CALEVENT.QV5"}, &error)) << error;
    write_later("calevent.qv5");
    // Without a deadline nothing but the file can end this sleep.
    EXPECT_EQ(alarm.sleep_until(std::nullopt), AlarmClock::Wake::FilesChanged);
}

TEST_F(AlarmClockTest, OtherFilesOfTheDirectoryDoNotWakeIt) {
    AlarmClock alarm;
    std::string error;
    ASSERT_TRUE(alarm.watch(dir_, {"CALEVENT.QV5"}, &error)) << error;
    write_later("CALEVENT.QV5.lck");
    // The deadline ends the sleep here: Due instead of FilesChanged shows that the lock file's
    // longer name was not taken for the watched one.
    EXPECT_EQ(alarm.sleep_until(now_seconds() + 1), AlarmClock::Wake::Due);
}

TEST_F(AlarmClockTest, AMissingDirectoryCannotBeWatched) {
    AlarmClock alarm;
    std::string error;
    EXPECT_FALSE(alarm.watch(dir_ + "/missing", {"CALEVENT.QV5"}, &error));
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace qv::platform
