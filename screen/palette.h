// The colours of the window toolkit: a colour word for each slot, the
// attribute in its high byte, and the slots with a fixed role that every
// screen shares. The program keeps the words (its parameter file holds
// them) and hands the toolkit a palette that reads them where they are, so a
// colour the program stores shows at the next draw. Anything with
// colour(slot) makes a palette; with set_colour(slot, word) too, the colour
// screens store into it.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>

#include "platform/cells.h"

namespace qv {

// Colour slots with a fixed role.
namespace slot {
inline constexpr int kOptions = 1;
inline constexpr int kGeneralInfo = 43;
inline constexpr int kWarning = 44;
inline constexpr int kError = 45;
inline constexpr int kStatusLine = 48;
inline constexpr int kBackground = 49;
}  // namespace slot

template <typename Colours>
concept ColourWords = requires(const Colours& colours, int slot) {
    { colours.colour(slot) } -> std::convertible_to<std::uint16_t>;
};

template <typename Colours>
concept StoredColourWords = ColourWords<Colours> && requires(Colours& colours, int slot) {
    colours.set_colour(slot, std::uint16_t{});
};

class Palette {
  public:
    // Reads the words of `colours`, which outlive the palette. Not explicit:
    // the program's colours stand for their palette.
    template <ColourWords Colours>
    Palette(const Colours& colours)
        : read_([&colours](int slot) { return static_cast<std::uint16_t>(colours.colour(slot)); }) {
    }

    std::uint16_t colour(int slot) const { return read_(slot); }
    // The attribute byte of a slot; a slot holding 0 is grey on black.
    std::uint8_t attribute(int slot) const {
        const std::uint16_t word = colour(slot);
        return word == 0 ? platform::kGreyOnBlack : static_cast<std::uint8_t>(word >> 8);
    }

  private:
    std::function<std::uint16_t(int slot)> read_;
};

// Stores a colour word into a slot of the program's colours.
using StoreColour = std::function<void(int slot, std::uint16_t word)>;

template <StoredColourWords Colours>
StoreColour store_into(Colours& colours) {
    return [&colours](int slot, std::uint16_t word) { colours.set_colour(slot, word); };
}

}  // namespace qv
