// Calendar files as the browse screen reads them: any bytes split into pages
// and lines, and every line of a month page cleaned for the screen, with a
// fuzzed print driver and file text.
//
// Input parts: the calendar file, the driver record, the events file text.
#include <algorithm>

#include "dates/names.h"
#include "fuzz_input.h"
#include "pages/browse_pages.h"
#include "print_driver/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    const auto parts = fuzz::split_parts(data, size);
    const std::string_view driver_bytes = fuzz::part(parts, 1);
    PrintDriver::Bytes record{};
    std::copy_n(driver_bytes.begin(), std::min(driver_bytes.size(), record.size()), record.begin());
    const PrintDriver driver = PrintDriver::from_bytes(record);
    static const DateNames names = date_names(Language::English);

    const BrowseDocument document(std::string(fuzz::part(parts, 0)),
                                  driver.box_char(BoxChar::TopLeft));
    for (std::size_t page = 0; page < document.pages() && page < 8; ++page) {
        const std::vector<std::string> lines = document.lines(page);
        if (!document.month_page(page)) continue;
        BrowseLineCleaner cleaner(driver, std::string(fuzz::part(parts, 2)), names);
        const int top = lines.size() > 22 ? static_cast<int>(lines.size() % 7) : 0;
        for (int row = 0; row < 22; ++row) {
            const std::size_t index = row < 4 ? row : row + top;
            if (index >= lines.size()) break;
            cleaner.clean(lines[index], row, top);
        }
    }
    return 0;
}
