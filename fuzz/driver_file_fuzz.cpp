// Print driver files of either layout: any bytes read, every field taken
// from them, and a record that may be saved reads back equal.
#include <cstdlib>

#include "fuzz_input.h"
#include "print_driver/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    const fuzz::ScratchDirectory& dir = fuzz::scratch();
    dir.clear();
    dir.write("FUZZ.PD5", {reinterpret_cast<const char*>(data), size});

    PrintDriver loaded;
    load_driver(dir.path(), "fuzz.pd5", loaded);
    PrintDriver converted;
    convert_older_driver_file(dir.path(), "FUZZ.PD5", converted);
    const std::optional<PrintDriver> read = read_driver_of_either_layout(dir.file("FUZZ.PD5"));
    if (!read) std::abort();
    const PrintDriver& driver = *read;

    driver.description();
    for (int i = 0; i < kDriverStrings; ++i) driver.string(static_cast<DriverString>(i));
    for (int i = 0; i < PrintDriver::kTabPositions; ++i) driver.tab_position(i);
    driver.box_chars();
    driver.filter_table();
    driver.field_with_ctrl_z();

    if (driver_save_refusal(driver)) return 0;
    if (!save_driver(dir.path(), "SAVED.PD5", driver).ok()) std::abort();
    PrintDriver again;
    if (!load_driver(dir.path(), "SAVED.PD5", again).ok() || !(again == driver)) std::abort();
    return 0;
}
