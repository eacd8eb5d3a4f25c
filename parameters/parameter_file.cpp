/*
 * Moves the parameter record between memory and disk. Every write ends in write_parameter_file,
 * which touches the disk only when the bytes differ. Session changes go through a three-way merge:
 * the record as read, the session's record and the one now on disk are compared range by range, so
 * that two programs can change different settings without undoing each other.
 */
#include "parameters/parameter_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/files.h"

namespace qv {

std::optional<SystemParameters> read_parameter_file(const std::string& path) {
    const auto bytes = platform::read_file(path);
    // The limit is 374 + 16 * 5 = 454 bytes. A file between that and 569 bytes is taken, its
    // missing driver names reading as empty.
    if (!bytes || bytes->size() < SystemParameters::kFieldsInUseEnd) return std::nullopt;
    return SystemParameters::from_bytes(bytes->data(), bytes->size());
}

bool write_parameter_file(const std::string& path, const SystemParameters& parameters) {
    // The comparison covers the length as well: a longer file that starts with the same 569 bytes
    // is rewritten.
    const auto& bytes = parameters.bytes();
    // A file that already holds these bytes is left as it is: nothing to lose, no disk flushes.
    if (const auto on_disk = platform::read_file(path);
        on_disk && std::equal(on_disk->begin(), on_disk->end(), bytes.begin(), bytes.end())) {
        return true;
    }
    return platform::write_file_atomic(path, bytes.data(), bytes.size());
}

bool write_colour_table(const std::string& path, const SystemParameters& parameters) {
    auto on_disk = read_parameter_file(path);
    if (!on_disk) return write_parameter_file(path, parameters);
    for (int s = 0; s < kColourSlots; ++s) on_disk->set_colour(s, parameters.colour(s));
    return write_parameter_file(path, *on_disk);
}

namespace {

using P = SystemParameters;

// A setting's place in the file.
struct Setting {
    // A byte range that merges as a unit: one changed byte carries the whole range over.
    std::size_t at, size;
};

// Every setting a session changes on its own; the fields of the language group aside.
std::vector<Setting> separate_settings() {
    std::vector<Setting> settings;
    for (std::size_t slot = 0; slot < kColourSlots; ++slot) {
        settings.push_back({P::kColoursAt + 2 * slot, 2});
    }
    // 126 - 100 = 26 bytes: the driver name and the reserved bytes behind it.
    settings.push_back({P::kLegacyDriverAt, P::kControlStringsAt - P::kLegacyDriverAt});
    // All eight strings form one setting, so changing one brings the other seven from the session
    // too.
    settings.push_back({P::kControlStringsAt, P::kControlStrings * P::kControlStringSize});
    for (int k = 0; k < kFieldCount; ++k) {
        if (in_language_group(k)) continue;
        settings.push_back(
            {P::kFieldsAt + P::kFieldSize * static_cast<std::size_t>(k), P::kFieldSize});
    }
    for (std::size_t e = 0; e < P::kDriverNames; ++e) {
        settings.push_back({P::kDriverNamesAt + P::kDriverNameSize * e, P::kDriverNameSize});
    }
    return settings;
}

std::vector<Setting> language_group() {
    std::vector<Setting> group;
    for (int k = 0; k < kFieldCount; ++k) {
        if (in_language_group(k)) {
            group.push_back(
                {P::kFieldsAt + P::kFieldSize * static_cast<std::size_t>(k), P::kFieldSize});
        }
    }
    return group;
}

// Compares whole entries, including the bytes after a text's NUL.
bool differs(const P& a, const P& b, const Setting& s) {
    return !std::equal(a.bytes().begin() + s.at, a.bytes().begin() + s.at + s.size,
                       b.bytes().begin() + s.at);
}

void take(std::array<std::uint8_t, P::kFileSize>& out, const P& from, const Setting& s) {
    std::copy_n(from.bytes().begin() + s.at, s.size, out.begin() + s.at);
}

}  // namespace

SystemParameters merged_changes(const SystemParameters& on_disk, const SystemParameters& read,
                                const SystemParameters& session) {
    std::array<std::uint8_t, P::kFileSize> out = on_disk.bytes();
    for (const Setting& s : separate_settings()) {
        // If the file was read with "mdy", the session holds "dmy" and the disk now "ymd", the
        // result is "dmy". Had the session kept "mdy", the disk's "ymd" would stay.
        if (differs(read, session, s)) take(out, session, s);
    }
    const std::vector<Setting> group = language_group();
    if (std::any_of(group.begin(), group.end(),
                    [&](const Setting& s) { return differs(read, session, s); })) {
        // If the session changed only Julian Date while another program switched the file to
        // German, the session's language and all its yes/no words win together.
        for (const Setting& s : group) take(out, session, s);
    }
    // Going through from_bytes derives the language again, since field 9 may come from either
    // record.
    return SystemParameters::from_bytes(out.data(), out.size());
}

std::optional<SystemParameters> write_parameter_changes(const std::string& path,
                                                        const SystemParameters& read,
                                                        const SystemParameters& session) {
    const auto on_disk = read_parameter_file(path);
    const SystemParameters merged = on_disk ? merged_changes(*on_disk, read, session) : session;
    if (!write_parameter_file(path, merged)) return std::nullopt;
    // A later merge needs this record as both `read` and `session`. With the old session record,
    // settings taken over from the disk would look like changes and be reverted.
    return merged;
}

std::optional<SystemParameters> load_parameters_at_startup(const std::string& path,
                                                           const std::function<int()>& run_setup,
                                                           bool monochrome, int today_year) {
    if (auto parameters = read_parameter_file(path)) return parameters;
    // The setup program may succeed yet write its file elsewhere (its own
    // directory): then the defaults are written here, so the retry ends.
    if (run_setup() == 0) {
        if (auto parameters = read_parameter_file(path)) return parameters;
    }
    // A nonzero setup status leads straight here without another read, so whatever file a failed
    // setup left is replaced by the defaults.
    if (!write_parameter_file(path, SystemParameters::defaults(monochrome, today_year))) {
        return std::nullopt;
    }
    return read_parameter_file(path);
}

}  // namespace qv
