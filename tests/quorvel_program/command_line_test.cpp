/*
 * Checks how command-line words and environment entries become startup options, without starting
 * the program. The words go through read() into fresh options, whose fields are then compared. The
 * data directory comes from a separate function, so tests that look at whole paths put it into the
 * options themselves before asking for them.
 */
#include "quorvel_program/command_line.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

StartupOptions read(std::vector<std::string> words) {
    StartupOptions options;
    read_command_line(words, options);
    return options;
}

TEST(CommandLine, EventsFileNames) {
    EXPECT_EQ(read({}).events_file, "CALEVENT.QV5");
    EXPECT_EQ(read({"WORK"}).events_file, "WORK.QV5");
    EXPECT_EQ(read({"work.qv5"}).events_file, "WORK.QV5");
    EXPECT_EQ(read({"WORK.QV5"}).events_file, "WORK.QV5");
    // The last word that is no switch names the file; a switch between two names doesn't disturb
    // this.
    EXPECT_EQ(read({"first", "/t", "second"}).events_file, "SECOND.QV5");
}

// Directories are found by their own spelling; only the file's name is kept upper case.
TEST(CommandLine, EventsFileNamesWithADirectoryPart) {
    const struct {
        const char* word;
        const char* name;
    } table[] = {
        {"../other/calevent", "../other/CALEVENT.QV5"},
        {"Diaries/Work.qv5", "Diaries/WORK.QV5"},
        {"old.qv5/work", "old.qv5/WORK.QV5"},  // ".qv5" in a directory is no extension
        {"./a/b/Plan", "./a/b/PLAN.QV5"},
    };
    for (const auto& row : table) EXPECT_EQ(read({row.word}).events_file, row.name) << row.word;
    StartupOptions o = read({"../other/calevent"});
    o.data_directory = "/cal/";
    // The data directory goes in front even of a name that has a directory part of its own.
    EXPECT_EQ(o.events_path(), "/cal/../other/CALEVENT.QV5");
}

TEST(CommandLine, Switches) {
    const struct {
        const char* word;
        const char* device;
        int port;
        // The port counts from 0, so "/3" gives LPT3 and port 2. "/n" is a switch only when it
        // stands alone: "/no" names the device LPTn, whose port is -1. For "/t", what follows the
        // letter doesn't matter.
        bool ignore_status, today;
    } table[] = {
        {"/t", "LPT1", 0, false, true},  {"/Tanything", "LPT1", 0, false, true},
        {"/n", "LPT1", 0, true, false},  {"/N", "LPT1", 0, true, false},
        {"/3", "LPT3", 2, false, false}, {"/no", "LPTn", -1, false, false},
        {"/9", "LPT9", 8, false, false},
    };
    for (const auto& row : table) {
        const StartupOptions o = read({row.word});
        EXPECT_EQ(o.printer_device, row.device) << row.word;
        EXPECT_EQ(o.printer_port, row.port) << row.word;
        EXPECT_EQ(o.ignore_printer_status, row.ignore_status) << row.word;
        EXPECT_EQ(o.today_report, row.today) << row.word;
    }
    EXPECT_EQ(read({"/n"}).bells, 1);
}

TEST(CommandLine, DataDirectoryFromTheEnvironment) {
    EXPECT_EQ(data_directory_from({"HOME=/root"}), "");
    EXPECT_EQ(data_directory_from({"QUORV5=/cal"}), "/cal/");
    // An entry counts when its name begins with QUORV5 in upper case, so QUORV5X matches too, and
    // the later match wins. The closing slash is added.
    EXPECT_EQ(data_directory_from({"QUORV5=/a", "PATH=/bin", "QUORV5X=/b"}), "/b/");
    EXPECT_EQ(data_directory_from({"quorv5=/a"}), "");
    StartupOptions o = read({});
    o.data_directory = data_directory_from({"QUORV5=/cal"});
    EXPECT_EQ(o.events_path(), "/cal/CALEVENT.QV5");
    EXPECT_EQ(o.parameter_path(), "/cal/calparm.cp5");
}

}  // namespace
}  // namespace qv
