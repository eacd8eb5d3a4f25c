/*
 * Checks the printer test page twice over: first as the text composed from a driver's strings,
 * then as the bytes that reach a port. The port writes to a file in a fresh temporary directory,
 * and the file is read back for comparison. Between the two the line ends change, since a line
 * feed in the page gains a carriage return on its way out. With a filter mode set in the driver,
 * the box characters must have become bit images by then, and the filter must be gone from the
 * port when printing ends.
 */
#include "print_driver/test_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/hex.h"

namespace qv {
namespace {

// Each mode string is a different short mark, so the expected text shows which one was sent and
// where. D switches double width on and d switches it off again.
PrintDriver driver_with(PrinterFilterMode filter_mode) {
    PrintDriver d;
    d.set_string(DriverString::InitString1, "\x1b@");
    d.set_string(DriverString::InitString2, "I2");
    d.set_string(DriverString::DoubleWidth, "D");
    d.set_string(DriverString::UndoDoubleWidth, "d");
    d.set_string(DriverString::CompressedPrint, "C");
    d.set_string(DriverString::UnCompressed, "c");
    d.set_string(DriverString::FormFeed, "\x0c");
    d.set_printer_filter_mode(filter_mode);
    return d;
}

class TestPagePrint : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/qv-page-XXXXXX";
        dir_ = ::mkdtemp(name);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string printed(const PrintDriver& driver) {
        platform::PrinterPort port({platform::PrinterTarget::Kind::Path, dir_ + "/lpt1"});
        EXPECT_TRUE(print_test_page(driver, port));
        // Read while the port is still in scope, so the whole page has to be in the file by the
        // time printing returns. A file that is not there reads as an empty string.
        const auto bytes = platform::read_file(dir_ + "/lpt1");
        return bytes ? std::string(bytes->begin(), bytes->end()) : "";
    }
    std::string dir_;
};

TEST(TestPage, ModesTextsAndBoxesInOrder) {
    const TestPage page = driver_test_page(driver_with(PrinterFilterMode::Disabled));
    EXPECT_EQ(page.start, "\x1b@I2");
    EXPECT_EQ(page.end, "\x0c");
    const std::string modes =
        "DThis is Double\n\rdThis is normal\n\rCThis is comprs\n\rcThis is normal\n\r";
    ASSERT_EQ(page.body.substr(0, modes.size()), modes);
    const std::string rest = page.body.substr(modes.size());
    EXPECT_EQ(rest.substr(0, 6), "\n\r\n\r\n\r");
    // Seven lines of 40 characters, each with its line end, then one more line end.
    ASSERT_EQ(rest.size(), 6u + 7 * 42 + 2);
    // Four rule characters and three runs of twelve make 40, and with the line end 42, the step
    // used to reach the other lines.
    EXPECT_EQ(rest.substr(6, 42), "\xDA" + std::string(12, '\xC4') + "\xC2" +
                                      std::string(12, '\xC4') + "\xC2" + std::string(12, '\xC4') +
                                      "\xBF\n\r");
    // Five lines of 42 after the six leading bytes: the sixth line of the boxes.
    EXPECT_EQ(rest.substr(6 + 5 * 42, 42),
              "\xB3    of      \xB3 straight   \xB3   lines    \xB3\n\r");
    EXPECT_EQ(rest.substr(rest.size() - 5), "\xD9\n\r\n\r");
}

TEST_F(TestPagePrint, GoesToThePortAsATextStream) {
    const std::string out = printed(driver_with(PrinterFilterMode::Disabled));
    // The page's \n\r arrives as \r\n\r because the text stream puts a carriage return before the
    // line feed. The prefix is 4 + 1 + 14 + 3 = 22 bytes.
    EXPECT_EQ(out.substr(0, 22), "\x1b@I2DThis is Double\r\n\r");
    EXPECT_NE(out.find("\xB3   nine     \xB3  little    \xB3   boxes    \xB3\r\n\r"),
              std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 7), "\r\n\r\r\n\r\x0c");
}

TEST_F(TestPagePrint, TheFilterDrawsTheBoxesAndLeavesAfterThePage) {
    const std::string out = printed(driver_with(PrinterFilterMode::NonLq));
    EXPECT_EQ(out.find('\xC4'), std::string::npos) << "no line character reaches the printer";
    bool bit_image = false;  // ESC K, L, Y, Z or *
    for (std::size_t at = out.find('\x1b'); at != std::string::npos;
         at = out.find('\x1b', at + 1)) {
        // An ESC in last place does no harm: at + 1 is then the string's size, where operator[]
        // yields a zero byte that is not among the letters.
        bit_image = bit_image || std::string_view("KLYZ*").find(out[at + 1]) != std::string::npos;
    }
    EXPECT_TRUE(bit_image) << "bit images instead";
    EXPECT_NE(out.find("This is normal"), std::string::npos);
    EXPECT_EQ(out.back(), '\x0c');
    // The port's stage is shared by the whole process, so a filter left in place would outlast
    // this test.
    EXPECT_EQ(platform::PrinterPort::stage(), nullptr);
}

TEST_F(TestPagePrint, APortThatCannotOpenFails) {
    platform::PrinterPort port({platform::PrinterTarget::Kind::Path, dir_ + "/no/such/lpt1"});
    EXPECT_FALSE(print_test_page(driver_with(PrinterFilterMode::Disabled), port));
}

}  // namespace
}  // namespace qv
