#include "params/parameter_file.h"

#include <algorithm>

#include "platform/files.h"

namespace qv {

std::optional<SystemParameters> read_parameter_file(const std::string& path) {
    const auto bytes = platform::read_file(path);
    if (!bytes || bytes->size() < SystemParameters::kFieldsInUseEnd) return std::nullopt;
    return SystemParameters::from_bytes(bytes->data(), bytes->size());
}

bool write_parameter_file(const std::string& path, const SystemParameters& parameters) {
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

std::optional<SystemParameters> load_parameters_at_startup(const std::string& path,
                                                           const std::function<int()>& run_setup,
                                                           bool monochrome, int today_year) {
    if (auto parameters = read_parameter_file(path)) return parameters;
    // The setup program may succeed yet write its file elsewhere (its own
    // directory): then the defaults are written here, so the retry ends.
    if (run_setup() == 0) {
        if (auto parameters = read_parameter_file(path)) return parameters;
    }
    if (!write_parameter_file(path, SystemParameters::defaults(monochrome, today_year))) {
        return std::nullopt;
    }
    return read_parameter_file(path);
}

}  // namespace qv
