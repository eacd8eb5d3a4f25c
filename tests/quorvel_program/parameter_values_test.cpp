// Whatever the parameter file holds, the program runs: numeric fields out of
// their range, empty or garbage, and files of any size and content.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/files.h"
#include "support/app_fixture.h"

namespace qv {
namespace {

using platform::scan::kDel;
using platform::scan::kF1;
using platform::scan::kF2;
using platform::scan::kF3;
using platform::scan::kHome;
using platform::scan::kIns;
using platform::scan::kPgDn;
using platform::scan::kRight;
using platform::scan::kUp;

constexpr Field kNumericFields[] = {
    Field::CurrentCentury,  Field::StartOfWorkday, Field::EndOfWorkday, Field::SlotsPerHour,
    Field::PrintTimeFormat, Field::AutoSaveNumber, Field::EarlyWarning, Field::FirstDayOfWeek,
};

class ParameterValues : public testing::AppFixture {
  protected:
    void write_parameters(const std::uint8_t* bytes, std::size_t size) {
        std::ofstream(dir_ + "/calparm.cp5", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }

    // The main screen, its moves and the screens F1, F2 and F3 open, then
    // the /t report: both end normally. The main screen is returned.
    platform::CellScreen run_everything(const std::string& what) {
        const platform::Bytes file = *platform::read_file(dir_ + "/calparm.cp5");
        terminal_ = platform::OffscreenTerminal();
        terminal_.push_key('x');
        for (const std::uint8_t scan : {kPgDn, kRight, kUp, kIns, kDel, kHome, kF2})
            terminal_.push_key(0, scan);
        for (const std::uint8_t scan : {kF1, kF3}) {
            terminal_.push_key(27);
            terminal_.push_key(0, scan);
        }
        terminal_.push_key(27);
        terminal_.push_key('9');
        EXPECT_EQ(run(), 0) << what;
        const platform::CellScreen main = terminal_.screens_at_waits().at(1);
        write_parameters(file.data(), file.size());
        terminal_ = platform::OffscreenTerminal();
        EXPECT_EQ(run({"/t"}), 0) << what;
        return main;
    }
};

TEST_F(ParameterValues, NumericFieldsOutOfRangeEmptyOrGarbage) {
    for (const char* text : {"-3", "-999", "9999", "7", "", "x!"}) {
        SystemParameters p = SystemParameters::defaults(false, 2026);
        for (const Field field : kNumericFields) p.set_field(field, text);
        write_parameters(p.bytes().data(), p.bytes().size());
        const platform::CellScreen main = run_everything(text);
        // A first day of the week outside 0-6 is Sunday, the default.
        EXPECT_EQ(chars(main, 4, 2, 28), "   S   M   T   W   T   F   S") << text;
    }
}

TEST_F(ParameterValues, FilesOfAnySizeAndContent) {
    std::mt19937 random(3);
    for (const std::size_t size : {0, 1, 99, 374, 400, 498, 568, 569, 700}) {
        platform::Bytes bytes(size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        write_parameters(bytes.data(), bytes.size());
        run_everything("size " + std::to_string(size));
    }
}

// An empty file, as a full disk or a crash leaves it, holds no settings: the
// program starts as without a file (setup, else the defaults of this
// century) instead of taking every field as empty, century 0 included.
TEST_F(ParameterValues, EmptyFileStartsAsAMissingOne) {
    const std::string path = dir_ + "/calparm.cp5";
    ASSERT_EQ(run({"/t"}), 0);
    const platform::Bytes from_nothing = *platform::read_file(path);
    const std::string report = terminal_.plain_output();
    ASSERT_EQ(setup_runs_, 1);

    write_parameters(nullptr, 0);
    terminal_ = platform::OffscreenTerminal();
    EXPECT_EQ(run({"/t"}), 0);
    EXPECT_EQ(setup_runs_, 2);
    EXPECT_EQ(*platform::read_file(path), from_nothing);
    EXPECT_EQ(std::string(from_nothing.begin() + 399, from_nothing.begin() + 404),
              std::string("2000\0", 5));  // "Current Century"
    EXPECT_EQ(terminal_.plain_output(), report);

    terminal_ = platform::OffscreenTerminal();
    EXPECT_EQ(run({"/t"}), 0);
    EXPECT_EQ(setup_runs_, 2);  // the file written is read from now on
}

}  // namespace
}  // namespace qv
