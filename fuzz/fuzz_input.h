// Shared by the fuzz targets: an input cut into parts, and a scratch data
// directory that lives as long as the fuzzing process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace qv::fuzz {

// Parts of an input are separated by this line (tools/fuzz.sh puts it in
// the seeds and in the dictionary).
inline constexpr std::string_view kPartMark = "\n--qv--\n";

inline std::vector<std::string_view> split_parts(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t mark = input.find(kPartMark, start);
        if (mark == std::string_view::npos) break;
        parts.push_back(input.substr(start, mark - start));
        start = mark + kPartMark.size();
    }
    parts.push_back(input.substr(start));
    return parts;
}

inline std::string_view part(const std::vector<std::string_view>& parts, std::size_t index) {
    return index < parts.size() ? parts[index] : std::string_view{};
}

// A directory made once; every input empties it first.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        // In memory where there is /dev/shm: saves flush every file they write.
        std::string name = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/qv-fuzz-XXXXXX"
                                                                     : "/tmp/qv-fuzz-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        path_ = name;
        path_ += '/';
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + std::string(name); }

    void clear() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            std::filesystem::remove_all(entry.path());
    }
    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) std::abort();
    }

  private:
    std::string path_;
};

inline const ScratchDirectory& scratch() {
    static const ScratchDirectory directory;
    return directory;
}

}  // namespace qv::fuzz
