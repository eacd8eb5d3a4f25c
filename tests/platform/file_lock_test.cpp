/*
 * Checks the lock that lets one holder at a time work on a data file. try_lock() resolves the name
 * it is given, through differences of case and symbolic links, and uses a lock file beside the
 * result, with .lck added to its name. The status tells a lock that is held from one in use
 * elsewhere and from one that could not be made. unlock() gives the lock up and removes the lock
 * file, while a process that dies leaves the file behind without blocking others.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"

namespace qv::platform {
namespace {

class FileLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qv-lock-XXXXXX";
        dir_ = ::mkdtemp(name);
        dir_ += '/';
        std::ofstream(dir_ + "CALEVENT.QV5", std::ios::binary) << "events";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::vector<std::string> files() const { return find_files(dir_, "*"); }
    std::string dir_;
};

TEST_F(FileLockTest, OneHolderAtATimeWhateverTheSpellingAndNoFileLeft) {
    FileLock first = FileLock::try_lock(dir_ + "calevent.qv5");
    ASSERT_EQ(first.status(), LockStatus::Held);
    EXPECT_TRUE(first.holds(dir_ + "CALEVENT.QV5"));
    // The lock file takes the spelling found on disk, although the lock was asked for in lower
    // case. Otherwise two spellings would lead to two lock files and two holders.
    EXPECT_EQ(files(), (std::vector<std::string>{"CALEVENT.QV5", "CALEVENT.QV5.lck"}));

    for (const std::string& spelling :
         {dir_ + "CALEVENT.QV5", dir_ + "CalEvent.qv5", dir_ + "./calevent.qv5"}) {
        // These attempts come from the same process as the first, so the lock has to keep out a
        // second FileLock of its own program as well as other processes.
        const FileLock second = FileLock::try_lock(spelling);
        EXPECT_EQ(second.status(), LockStatus::InUse) << spelling;
        EXPECT_FALSE(second.held());
    }
    // A refused attempt leaves the holder's lock as it was.
    EXPECT_EQ(FileLock::try_lock(dir_ + "CALEVENT.QV5").status(), LockStatus::InUse);

    first.unlock();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(files(), std::vector<std::string>{"CALEVENT.QV5"});
    EXPECT_EQ(FileLock::try_lock(dir_ + "CALEVENT.QV5").status(), LockStatus::Held);
}

TEST_F(FileLockTest, OtherFilesOfTheDirectoryHaveTheirOwnLocks) {
    const FileLock events = FileLock::try_lock(dir_ + "CALEVENT.QV5");
    ASSERT_TRUE(events.held());
    EXPECT_FALSE(events.holds(dir_ + "WORK.QV5"));
    EXPECT_EQ(FileLock::try_lock(dir_ + "WORK.QV5").status(), LockStatus::Held);
}

// A symbolic link is one more spelling of the file a save replaces.
TEST_F(FileLockTest, ALinkAndItsTargetShareTheLock) {
    ::mkdir((dir_ + "data").c_str(), 0755);
    ::symlink("../CALEVENT.QV5", (dir_ + "data/CALEVENT.QV5").c_str());
    // The link leads one directory up, and the lock file appears beside its target, not in data.
    // That is where an attempt by the target's own name looks too.
    const FileLock held = FileLock::try_lock(dir_ + "data/calevent.qv5");
    ASSERT_TRUE(held.held());
    EXPECT_TRUE(held.holds(dir_ + "CALEVENT.QV5"));
    EXPECT_EQ(FileLock::try_lock(dir_ + "CALEVENT.QV5").status(), LockStatus::InUse);
    EXPECT_EQ(files(), (std::vector<std::string>{"CALEVENT.QV5", "CALEVENT.QV5.lck"}));
}

// Saves rename a new file over the old one: the lock is on the name, not on
// the file that a save replaces.
TEST_F(FileLockTest, SavesThatReplaceTheFileKeepItLocked) {
    const FileLock held = FileLock::try_lock(dir_ + "CALEVENT.QV5");
    ASSERT_TRUE(held.held());
    ASSERT_TRUE(write_file_atomic(dir_ + "CALEVENT.QV5", Bytes{'n', 'e', 'w'}));
    ASSERT_TRUE(write_file_atomic(dir_ + "CALEVENT.QV5", Bytes{'a', 'g', 'a', 'i', 'n'}));
    EXPECT_EQ(FileLock::try_lock(dir_ + "CALEVENT.QV5").status(), LockStatus::InUse);
}

TEST_F(FileLockTest, MovedLockStaysHeld) {
    FileLock first = FileLock::try_lock(dir_ + "CALEVENT.QV5");
    // From here on moved owns the lock, and the emptied first must not release it when it goes
    // away.
    FileLock moved = std::move(first);
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(FileLock::try_lock(dir_ + "CALEVENT.QV5").status(), LockStatus::InUse);
    moved = FileLock();  // gives it up
    EXPECT_EQ(FileLock::try_lock(dir_ + "CALEVENT.QV5").status(), LockStatus::Held);
}

// Another process holds the lock until it ends; ended without letting go, it
// leaves its lock file behind, which blocks nobody.
TEST_F(FileLockTest, LockOfAProcessThatDiedIsFree) {
    // ready carries the child's one-byte report to the parent, and finish holds the child back
    // until the parent closes its end. The child first closes its own copy of finish[1], as a
    // write end left open there would keep its read from seeing the end of the pipe.
    int ready[2], finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(finish[1]);
        const FileLock lock = FileLock::try_lock(dir_ + "CALEVENT.QV5");
        const char held = lock.held() ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &held, 1);
        char any;
        // Waits here, with the lock still held, until the parent closes finish[1].
        [[maybe_unused]] const auto read = ::read(finish[0], &any, 1);
        ::_exit(0);  // no unlocking, no removal: as if killed
    }
    ::close(ready[1]);
    ::close(finish[0]);
    char held = 0;
    // The parent has closed its copy of ready[1], so a child that died early gives 0 here instead
    // of a wait without end.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    EXPECT_EQ(FileLock::try_lock(dir_ + "CALEVENT.QV5").status(), LockStatus::InUse);

    ::close(finish[1]);
    // The child has to be gone before the next attempt, as its lock ends with the process.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    EXPECT_EQ(files(), (std::vector<std::string>{"CALEVENT.QV5", "CALEVENT.QV5.lck"}));
    // The file left behind is taken over as it is, and unlocking then removes it like one newly
    // made.
    FileLock after = FileLock::try_lock(dir_ + "CALEVENT.QV5");
    EXPECT_EQ(after.status(), LockStatus::Held);
    after.unlock();
    EXPECT_EQ(files(), std::vector<std::string>{"CALEVENT.QV5"});
}

TEST_F(FileLockTest, NoLockWhereNoLockFileCanBeMade) {
    // Nobody holds this lock, so the status is Unavailable and not InUse, with the system's reason
    // in failure().
    const FileLock lock = FileLock::try_lock(dir_ + "nodir/CALEVENT.QV5");
    EXPECT_EQ(lock.status(), LockStatus::Unavailable);
    EXPECT_EQ(lock.failure(), "No such file or directory");
    EXPECT_FALSE(lock.held());
}

// Something other than a file in the lock file's place is no lock, and it
// is left as it is; a pipe there does not keep the program waiting.
TEST_F(FileLockTest, NoLockWhereSomethingElseStandsInTheLockFilesPlace) {
    const std::string lock_file = dir_ + "CALEVENT.QV5.lck";
    const struct {
        const char* what;
        int (*make)(const std::string&);
        const char* failure;
    } cases[] = {
        {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0755); },
         "Is a directory"},
        {"pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644); },
         "it is not a file"},
        {"link", [](const std::string& p) { return ::symlink("CALEVENT.QV5", p.c_str()); },
         "Too many levels of symbolic links"},
    };
    // Each round clears its obstacle away at the end, as the next one is made under the same name.
    // The text expected for the link is that of ELOOP, which open() reports for a link it is told
    // not to follow.
    for (const auto& c : cases) {
        ASSERT_EQ(c.make(lock_file), 0) << c.what;
        const FileLock lock = FileLock::try_lock(dir_ + "CALEVENT.QV5");
        EXPECT_EQ(lock.status(), LockStatus::Unavailable) << c.what;
        EXPECT_EQ(lock.failure(), c.failure) << c.what;
        EXPECT_EQ(lock.lock_path(), lock_file) << c.what;
        // lstat() looks at the entry itself, so in the link's case it checks the link and not the
        // CALEVENT.QV5 behind it.
        struct stat st {};
        EXPECT_EQ(::lstat(lock_file.c_str(), &st), 0) << c.what;
        std::filesystem::remove(lock_file);
    }
    EXPECT_EQ(files(), std::vector<std::string>{"CALEVENT.QV5"});
}

}  // namespace
}  // namespace qv::platform
