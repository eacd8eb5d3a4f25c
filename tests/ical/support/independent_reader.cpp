/*
 * Asks a Python script for the occurrences in a calendar file, so that tests have a second opinion
 * to compare with. A probe first tells whether the script's modules load. The reader then builds a
 * shell command with both dates in ISO form and collects the printed lines.
 */
#include "support/independent_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace qv::test {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

}  // namespace

std::string iso(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool independent_reader_present() {
    const std::string probe =
        std::string(kPython) + " -c 'import icalendar, recurring_ical_events' 2>/dev/null";
    return std::system(probe.c_str()) == 0;
}

std::vector<std::string> independent_reader_lines(const std::string& path, const Date& first,
                                                  const Date& last, const char* zone) {
    // TZ is set in front of the command, so it holds for the child process alone.
    const std::string command = (zone != nullptr ? std::string("TZ=") + zone + " " : "") + kPython +
                                " " + QV_SOURCE_DIR + "/tests/ical/expand_ics.py " +
                                (zone != nullptr ? "--local " : "") + path + " " + iso(first) +
                                " " + iso(last);
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    // A script that ends with an error fails the test, though the lines read so far are still
    // returned.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return lines;
}

}  // namespace qv::test
