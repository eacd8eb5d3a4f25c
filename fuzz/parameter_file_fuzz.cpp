// The parameter file: any bytes long enough to hold the fields are read (a
// shorter file counts as missing), every field, colour, string and name is
// taken from them and typed over, and the file written reads back as the
// same bytes.
//
// Input: the file, then texts typed into the fields (one per line).
#include <cstdlib>

#include "fuzz_input.h"
#include "parameters/parameter_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    const auto parts = fuzz::split_parts(data, size);
    const fuzz::ScratchDirectory& dir = fuzz::scratch();
    dir.clear();
    dir.write("calparm.cp5", fuzz::part(parts, 0));
    std::optional<SystemParameters> read = read_parameter_file(dir.file("calparm.cp5"));
    const bool holds_the_fields = fuzz::part(parts, 0).size() >= SystemParameters::kFieldsInUseEnd;
    if (read.has_value() != holds_the_fields) std::abort();
    if (!read) return 0;
    SystemParameters& p = *read;

    for (int i = 0; i < kFieldCount; ++i) p.field_text(i);
    for (int f = 0; f < kScreenFieldCount; ++f) {
        p.number(static_cast<Field>(f));
        p.yes(static_cast<Field>(f));
    }
    p.century();
    p.date_order();
    p.select_language();
    for (int slot = 0; slot < kColourSlots; ++slot) p.colour(slot);
    for (std::size_t i = 0; i < SystemParameters::kControlStrings; ++i)
        p.control_string(static_cast<int>(i));
    for (std::size_t i = 0; i < SystemParameters::kDriverNames; ++i)
        p.driver_name(static_cast<int>(i));
    p.legacy_driver_name();

    std::string_view typed = fuzz::part(parts, 1);
    for (int i = 0; i < kFieldCount && !typed.empty(); ++i) {
        const std::size_t end = typed.find('\n');
        p.set_field_text(i, typed.substr(0, end));
        typed = end == std::string_view::npos ? std::string_view{} : typed.substr(end + 1);
        p.select_language();
        p.number(Field::CurrentCentury);
    }
    p.change_language(p.language());

    if (!write_parameter_file(dir.file("calparm.cp5"), p)) std::abort();
    const std::optional<SystemParameters> again = read_parameter_file(dir.file("calparm.cp5"));
    if (!again || again->bytes() != p.bytes()) std::abort();
    return 0;
}
