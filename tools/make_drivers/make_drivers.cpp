// make_drivers TABLE DIRECTORY: writes every print driver of the readable
// table into DIRECTORY as NAME (a "*.PD5" file in the driver file form).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "print_driver/driver.h"
#include "tools/make_drivers/driver_table.h"

// Returns 2 for a wrong argument count and 1 when reading, parsing or saving fails.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_drivers TABLE DIRECTORY\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto table = qv::tools::parse_driver_table(text.str());
    // The whole table is parsed before the first file is saved, so an error in its last driver
    // still means nothing is written.
    if (!table.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], table.error.c_str());
        return 1;
    }
    const std::string directory = std::string(argv[2]) + "/";
    for (const auto& [name, driver] : table.drivers) {
        const auto saved = qv::save_driver(directory, name, driver);
        // The first failed save ends the run; drivers saved before it stay in the directory. The
        // failure's top line and further lines are joined into one message.
        if (!saved.ok()) {
            std::string why = saved.failure->top_line;
            for (const auto& line : saved.failure->lines) why += " " + line;
            std::fprintf(stderr, "%s%s: not written:%s\n", directory.c_str(), name.c_str(),
                         why.c_str());
            return 1;
        }
    }
    return 0;
}
