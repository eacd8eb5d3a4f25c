// Byte streams on their way to a printer: a sink takes bytes one at a time;
// a stage stands in front of a sink and may change, hold back or add bytes
// (the printer filter is one); a collector keeps what it was given, and the
// DOS text-mode sink writes every LF as CR LF.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qv::platform {

struct ByteSink {
    virtual ~ByteSink() = default;
    virtual void put(std::uint8_t byte) = 0;

    // Puts every byte in order.
    void put_all(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) put(b);
    }
    void put_all(std::string_view text) {
        for (const char c : text) put(static_cast<std::uint8_t>(c));
    }
};

struct ByteStage {
    virtual ~ByteStage() = default;
    // Takes one byte and sends whatever it makes of it on to next.
    virtual void put(std::uint8_t byte, ByteSink& next) = 0;
    // Sends on whatever the stage still holds; called when the stream ends.
    virtual void flush(ByteSink& /*next*/) {}
};

// Keeps every byte, for tests and for assembling output in memory.
struct ByteCollector final : ByteSink {
    std::vector<std::uint8_t> bytes;
    void put(std::uint8_t byte) override { bytes.push_back(byte); }
    std::string_view text() const {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
};

// A DOS text-mode stream in front of another sink: LF goes out as CR LF.
class DosTextSink final : public ByteSink {
  public:
    explicit DosTextSink(ByteSink& next) : next_(next) {}
    void put(std::uint8_t byte) override {
        if (byte == '\n') next_.put('\r');
        next_.put(byte);
    }

  private:
    ByteSink& next_;
};

}  // namespace qv::platform
