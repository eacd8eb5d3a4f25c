// The per-line memory of the printer filter: a list with a fixed capacity
// that refuses what does not fit, and the entries of the line log and the
// graphics log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

template <class T, std::size_t Capacity>
class BoundedList {
  public:
    static constexpr std::size_t kCapacity = Capacity;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == Capacity; }

    // Appends the item unless the list is full; says whether it did.
    bool push(const T& item) {
        if (full()) return false;
        items_[size_++] = item;
        return true;
    }
    void pop_back() {
        if (size_ > 0) --size_;
    }
    void clear() { size_ = 0; }

    T& back() { return items_[size_ - 1]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

  private:
    std::array<T, Capacity> items_{};
    std::size_t size_ = 0;
};

// One character of the current print line as the line-end passes replay it:
// a blank for text, the stroke a graphic character continues below the line,
// control characters and kept ESC commands as they came, the marker 0xFF for a
// bit-image command. A parameter byte (of ESC ! or ESC W) is replayed as it is
// whatever its value.
struct LineLogEntry {
    std::uint16_t attributes = 0;
    std::uint8_t ch = 0;
    bool parameter = false;
};

inline constexpr std::uint8_t kBitImageMarker = 0xFF;

// A bit-image command of the current line, replayed as blank columns.
struct GraphicsLogEntry {
    std::uint8_t command = 0;  // K, L, Y, Z, ^ or *
    std::uint8_t mode = 0;     // of ESC ^ and ESC *
    std::uint8_t count_low = 0;
    std::uint8_t count_high = 0;
    std::uint32_t data_length = 0;
};

}  // namespace qv
