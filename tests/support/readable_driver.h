// Print drivers for tests whose codes print as readable marks, so that a
// printed page compares as text: "{C}" and "{c}" for compressed print on and
// off, "{D}" (dot matrix) or "<T:000>" (laser) for a tab advance, and the box
// characters as the letters A - B | E T R U + J L. Each test adds the codes
// its page prints:
//
//   PrintDriver d = ReadableDriver(TabLogic::Laser).init_strings(2).form_feed().bold();
#pragma once

#include <cstdint>

#include "print_driver/driver.h"

namespace qv::testing {

class ReadableDriver {
  public:
    explicit ReadableDriver(TabLogic logic) : logic_(logic) {
        driver_.set_tab_logic(logic);
        driver_.set_box_chars({'A', '-', 'B', '|', 'E', 'T', 'R', 'U', '+', 'J', 'L'});
        driver_.set_string(DriverString::CompressedPrint, "{C}");
        driver_.set_string(DriverString::UnCompressed, "{c}");
        driver_.set_string(DriverString::TabAdvance, logic == TabLogic::Laser ? "<T:000>" : "{D}");
    }

    // A page 78 characters wide with a tab stop every 11 columns, and day
    // boxes of `box_height` lines.
    ReadableDriver& month_layout(int box_height) {
        driver_.set_box_height(static_cast<std::int16_t>(box_height));
        driver_.set_normal_width(78);
        for (int i = 0; i < 8; ++i) driver_.set_tab_position(i, static_cast<std::int16_t>(11 * i));
        return *this;
    }
    ReadableDriver& compressed_width(int width) {
        driver_.set_compressed_width(static_cast<std::int16_t>(width));
        return *this;
    }
    // {I1}, and {I2} when there are two.
    ReadableDriver& init_strings(int count) {
        driver_.set_string(DriverString::InitString1, "{I1}");
        if (count > 1) driver_.set_string(DriverString::InitString2, "{I2}");
        return *this;
    }
    ReadableDriver& form_feed() { return with(DriverString::FormFeed, "{FF}"); }
    ReadableDriver& double_width() {
        return with(DriverString::DoubleWidth, "{W}").with(DriverString::UndoDoubleWidth, "{w}");
    }
    ReadableDriver& italic() {
        return with(DriverString::ItalicOn, "{I}").with(DriverString::ItalicOff, "{i}");
    }
    // Italic marks on a laser printer only.
    ReadableDriver& italic_on_laser() { return logic_ == TabLogic::Laser ? italic() : *this; }
    ReadableDriver& bold() {
        return with(DriverString::BoldOn, "{B}").with(DriverString::BoldOff, "{b}");
    }
    ReadableDriver& underline() {
        return with(DriverString::UnderlineOn, "{U}").with(DriverString::UnderlineOff, "{u}");
    }

    operator PrintDriver() const { return driver_; }

  private:
    ReadableDriver& with(DriverString string, const char* mark) {
        driver_.set_string(string, mark);
        return *this;
    }

    TabLogic logic_;
    PrintDriver driver_;
};

}  // namespace qv::testing
