/*
 * Checks how data files are found, read, saved and cleaned up, along with the text and name
 * conversions that go with them. Names are matched without regard to case and followed through
 * symbolic links to the file a save really replaces. A save writes a new file beside that target,
 * under its name with .qvsave- and a suffix, and puts it in place when complete, so a failure
 * leaves the old contents. remove_save_leftovers() later clears what a killed save left. The
 * remaining tests cover DOS line ends, code page 437 and 8.3 file names.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/cp437.h"

namespace qv::platform {
namespace {

class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qv-files-XXXXXX";
        dir_ = ::mkdtemp(name);
        dir_ += '/';
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
    }
    std::string dir_;
};

TEST_F(TempDir, NamesAreFoundWithoutRegardToCase) {
    write("CalEvent.QV5", "x");
    // A name that matches a file comes back as it is spelled on disk. One that matches nothing
    // comes back unchanged, so it can serve to create the file.
    EXPECT_EQ(resolve_path(dir_ + "calevent.qv5"), dir_ + "CalEvent.QV5");
    EXPECT_EQ(resolve_path(dir_ + "new.qv5"), dir_ + "new.qv5");
    ASSERT_TRUE(read_file(dir_ + "CALEVENT.QV5"));
    EXPECT_EQ(*read_file(dir_ + "CALEVENT.QV5"), Bytes{'x'});
    EXPECT_FALSE(read_file(dir_ + "missing"));
}

TEST_F(TempDir, ADirectoryExistsButIsNoFileAndCannotBeRead) {
    ::mkdir((dir_ + "Events").c_str(), 0755);
    EXPECT_TRUE(path_exists(dir_ + "events"));
    EXPECT_FALSE(file_exists(dir_ + "events"));
    EXPECT_FALSE(read_file(dir_ + "events"));
    EXPECT_FALSE(path_exists(dir_ + "missing"));
}

TEST_F(TempDir, AtomicSaveReplacesTheFileTheWayItIsSpelled) {
    write("CALPARM.CP5", "old");
    ASSERT_TRUE(write_file_atomic(dir_ + "calparm.cp5", Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(*read_file(dir_ + "CALPARM.CP5"), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(find_files(dir_, "*"), std::vector<std::string>{"CALPARM.CP5"});
}

TEST_F(TempDir, FailedSaveKeepsTheOldFileAndSaysWhy) {
    write("keep", "old");
    std::string error;
    EXPECT_FALSE(write_file_atomic(dir_ + "nodir/keep", Bytes{1}, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // "keep" is a plain file, so a path that goes on below it cannot be opened.
    EXPECT_FALSE(write_file_atomic(dir_ + "keep/new", Bytes{1}, &error));  // through a file
    EXPECT_FALSE(error.empty());
    ::mkdir((dir_ + "dir").c_str(), 0755);
    error.clear();
    EXPECT_FALSE(write_file_atomic(dir_ + "dir", Bytes{1}, &error));  // a directory in the way
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(find_files(dir_, "*"), std::vector<std::string>{"keep"});  // nothing left behind
    EXPECT_EQ(*read_file(dir_ + "keep"), (Bytes{'o', 'l', 'd'}));
}

// A linked file stays linked: the save replaces the link's target (beside
// which it writes its new file), with the target's mode and owner.
TEST_F(TempDir, AtomicSaveWritesThroughSymbolicLinks) {
    ::mkdir((dir_ + "real").c_str(), 0755);
    ::mkdir((dir_ + "data").c_str(), 0755);
    write("real/ev.qv5", "old");
    ::chmod((dir_ + "real/ev.qv5").c_str(), 0640);
    // Giving a file to another owner takes superuser rights, so ownership is set and checked only
    // when the test has them.
    const bool superuser = ::geteuid() == 0;
    if (superuser) {
        ASSERT_EQ(::chown((dir_ + "real/ev.qv5").c_str(), 4321, 4322), 0);
    }
    ::symlink("../real/ev.qv5", (dir_ + "data/CALEVENT.QV5").c_str());
    // A link to a link, named without regard to case.
    ::symlink((dir_ + "data/CALEVENT.QV5").c_str(), (dir_ + "calprint.prt").c_str());
    ASSERT_TRUE(write_file_atomic(dir_ + "data/calevent.qv5", Bytes{'n', 'e', 'w'}));
    // This path runs from calprint.prt over data/CALEVENT.QV5 to real/ev.qv5. As the second save
    // to the same target it leaves "two" there, not "new".
    ASSERT_TRUE(write_file_atomic(dir_ + "CALPRINT.PRT", Bytes{'t', 'w', 'o'}));

    for (const char* link : {"data/CALEVENT.QV5", "calprint.prt"}) {
        struct stat st {};
        ASSERT_EQ(::lstat((dir_ + link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(*read_file(dir_ + "real/ev.qv5"), (Bytes{'t', 'w', 'o'}));
    struct stat target {};
    ASSERT_EQ(::stat((dir_ + "real/ev.qv5").c_str(), &target), 0);
    // The mask removes the file type bits. The mode has to be carried over on purpose, as the save
    // puts a new file in the old one's place.
    EXPECT_EQ(target.st_mode & 07777, 0640u);
    if (superuser) {
        EXPECT_EQ(target.st_uid, 4321u);
        EXPECT_EQ(target.st_gid, 4322u);
    }
    EXPECT_EQ(find_files(dir_ + "real", "*"), std::vector<std::string>{"ev.qv5"});
    EXPECT_EQ(find_files(dir_ + "data", "*"), std::vector<std::string>{"CALEVENT.QV5"});
    // A relative link is joined to the directory the link stands in, and the ".." stays in the
    // result as written.
    EXPECT_EQ(saved_file(dir_ + "calprint.prt"), dir_ + "data/../real/ev.qv5");

    // What a killed save left is found beside the target as well.
    write("real/ev.qv5.qvsave-abc123", "killed");
    remove_save_leftovers(dir_ + "data/CALEVENT.QV5");
    EXPECT_EQ(find_files(dir_ + "real", "*"), std::vector<std::string>{"ev.qv5"});
}

TEST_F(TempDir, AtomicSaveThroughALinkToNothingMakesItsTarget) {
    ::symlink("new.qv5", (dir_ + "CALEVENT.QV5").c_str());
    // The link's target does not exist yet, so the save creates new.qv5 and must not put a plain
    // file in the link's place.
    ASSERT_TRUE(write_file_atomic(dir_ + "CALEVENT.QV5", Bytes{'x'}));
    struct stat st {};
    ASSERT_EQ(::lstat((dir_ + "CALEVENT.QV5").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(*read_file(dir_ + "new.qv5"), Bytes{'x'});
}

TEST_F(TempDir, LinksInALoopAreNoFileToSave) {
    ::symlink("b", (dir_ + "a").c_str());
    ::symlink("a", (dir_ + "b").c_str());
    std::string error;
    // a and b point at each other, so no file is ever reached. The save fails with ELOOP and
    // leaves the link alone.
    EXPECT_FALSE(write_file_atomic(dir_ + "a", Bytes{'x'}, &error));
    EXPECT_EQ(error, std::strerror(ELOOP));
    EXPECT_FALSE(saved_file(dir_ + "a"));
    struct stat st {};
    ASSERT_EQ(::lstat((dir_ + "a").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A save killed while it writes (here by the file size limit) leaves its new
// file; the next start removes it and nothing else.
TEST_F(TempDir, LeftoversOfKilledSavesAreRemovedAndNothingElse) {
    write("CALEVENT.QV5", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ten bytes are allowed and 100 are written, so the kernel stops the child with SIGXFSZ
        // partway. The limit is set after the fork and does not touch the test itself.
        const rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);  // even when the test runner ignores it
        write_file_atomic(dir_ + "calevent.qv5", Bytes(100, 'n'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));  // SIGXFSZ, in the middle of the save
    const std::vector<std::string> after_kill = find_files(dir_, "*");
    ASSERT_EQ(after_kill.size(), 2u);
    // The names come sorted, so the plain "CALEVENT.QV5" is first and the longer leftover second.
    // Its fixed part has 12 + 8 = 20 characters; the suffix after it varies.
    const std::string leftover = after_kill[1];
    EXPECT_EQ(leftover.substr(0, 20), "CALEVENT.QV5.qvsave-");

    // Near misses that have to stay: another ending, a suffix of one character instead of six, a
    // leftover of a different file, and a name without .qvsave-.
    const std::vector<std::string> kept = {"CALEVENT.QV5.bak", "CALEVENT.QV5.qvsave-1",
                                           "OTHER.QV5.qvsave-abc123", "calevent.qv5.x1y2z3"};
    for (const std::string& name : kept) write(name, "mine");
    ::symlink((dir_ + "CALEVENT.QV5").c_str(), (dir_ + "CALEVENT.QV5.qvsave-link00").c_str());
    write("CALEVENT.QV5.qvsave-held00", "a save writing now");
    // flock() locks belong to the open file, so this one also conflicts with a second open in the
    // same process. It makes the file look like a save still at work.
    const int held = ::open((dir_ + "CALEVENT.QV5.qvsave-held00").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    remove_save_leftovers(dir_ + "calevent.qv5");
    ::close(held);
    // The link and the locked file stay although their names fit the pattern; the leftover of the
    // killed child is the one name missing.
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(),
                    {"CALEVENT.QV5", "CALEVENT.QV5.qvsave-held00", "CALEVENT.QV5.qvsave-link00"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(find_files(dir_, "*"), expected);
    EXPECT_EQ(*read_file(dir_ + "CALEVENT.QV5"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(TempDir, WildcardScanListsMatchingFilesInOrder) {
    write("EPSON.PD5", "");
    write("roland.pd5", "");
    write("calparm.cp5", "");
    ::mkdir((dir_ + "dir.pd5").c_str(), 0755);
    EXPECT_EQ(find_files(dir_, "*.pd5"), (std::vector<std::string>{"EPSON.PD5", "roland.pd5"}));
    // The directory dir.pd5 fits this pattern too but is not listed, which leaves the three files.
    EXPECT_EQ(find_files(dir_, "*.*").size(), 3u);
    EXPECT_TRUE(dos_wildcard_match("CAL?ARM.*", "calparm.cp5"));
    EXPECT_FALSE(dos_wildcard_match("*.pd5", "epson.pd"));
}

TEST(DosText, LineEndsAndCtrlZ) {
    EXPECT_EQ(dos_text_encode("a\nb\n"), "a\r\nb\r\n");
    // A CR goes only together with the LF after it, so the lone one after b stays. Ctrl-Z ends the
    // text and "rest" is dropped.
    EXPECT_EQ(dos_text_decode("a\r\nb\rc\x1a"
                              "rest"),
              "a\nb\rc");
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
    for (int b = 1; b < 256; ++b) {
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(b))), b) << b;
    }
    // The codes 0x01 and 0x10 come out as the glyphs the code page shows for them, not as control
    // characters.
    EXPECT_EQ(cp437_to_utf8("\xc9\xcd\xbb\xb1\x01\x10"), "╔═╗▒☺►");
    EXPECT_EQ(utf8_to_cp437("Miércoles ║"), "Mi\x82rcoles \xba");
    // With true as the second argument CR and LF stay line ends instead of becoming glyphs.
    EXPECT_EQ(cp437_to_utf8("a\r\n", true), "a\r\n");
    int lost = 0;
    // The euro sign and the emoji have no place in the code page. Each becomes one '?' and counts
    // once, however many UTF-8 bytes it took.
    EXPECT_EQ(utf8_to_cp437("50€ £ 🎉?", &lost), "50? \x9c ??");
    EXPECT_EQ(lost, 2);  // the '?' typed as such is no loss
}

}  // namespace
}  // namespace qv::platform

namespace qv::platform {
namespace {

TEST(DosFileName, EightAndThreeCharactersAndNoDirectory) {
    // "MY_FILE1.X" uses all eight characters before the dot, and "WORK." shows that the extension
    // may be empty.
    for (const char* name : {"EPSON.PD5", "calevent.qv5", "A", "WORK.", "MY_FILE1.X", "~$%&.{}"}) {
        EXPECT_TRUE(is_dos_file_name(name)) << name;
    }
    // The part before the dot may not be empty, so ".pd5" fails. "NINECHARS" is one character too
    // long, as is the extension "PD55"; a second dot, a blank, a path separator or a byte beyond
    // ASCII is refused as well.
    for (const char* name : {"", ".pd5", "NINECHARS.PD5", "A.PD55", "../X.PD5", "DIR/X.PD5",
                             "A B.PD5", "A.B.C", "..", "A\\\\B", "caf\xC3\xA9.qv5"}) {
        EXPECT_FALSE(is_dos_file_name(name)) << name;
    }
}

}  // namespace
}  // namespace qv::platform
