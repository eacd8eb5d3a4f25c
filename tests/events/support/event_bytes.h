// Events file bytes spelled out field by field, apart from the record types
// under test, and a scratch directory for files.
#pragma once

#include <cstdint>
#include <string>

namespace qv::test {

std::string le16(int value);
std::string le32(std::int32_t value);

struct EventLayout {
    std::uint8_t type = 1;
    std::string date = "01/01/26";
    std::string start_time = "0000";
    std::int32_t number = 1;
    std::string description = "Event";
    std::string expiry = "        ";  // a repeating event's end date, or "Eternity"
    char display_on = 'b';
};

// One 86-byte event record; repeating types (2, 3, 7) get a daily repeat block.
std::string event_bytes(const EventLayout& fields);

// One 30-byte reschedule record.
std::string reschedule_bytes(std::uint8_t state, std::int32_t number,
                             const std::string& occurrence = "01/05/26",
                             const std::string& new_date = "00/00/00");

struct HeaderLayout {
    int events = 0;
    int deleted = 0;
    int special = 0;
    int reschedules = 0;
    int version = 500;
    int size_hint = 0;
    std::int32_t next_event_number = 0;
    std::string text;  // NUL-padded to 31 bytes
};

// The 71-byte header, with the two biased counts stored + 32.
std::string header_bytes(const HeaderLayout& fields);

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name) const { return dir_ + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;  // empty when missing

  private:
    std::string dir_;
};

}  // namespace qv::test
