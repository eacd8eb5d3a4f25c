// The readable table of print drivers (data/drivers/drivers.txt) turned into
// `PrintDriver` records.
//
// A driver starts with "driver NAME" or "driver NAME like OTHER" (starting
// from the fields of an earlier driver); each further line is
// "Label = value" with the label of the printer setup screen. Control strings
// are lists of tokens: ESC, FF, SI, SO, DC2, DC4, LF, CR, a decimal byte
// (1-255) or "quoted text". '#' starts a comment outside quotes.
#pragma once

#include <string>
#include <vector>

#include "print_driver/driver.h"

namespace qv::tools {

struct NamedDriver {
    std::string name;
    PrintDriver driver;
};

struct TableResult {
    std::vector<NamedDriver> drivers;
    std::string error;  // "line N: what is wrong"; empty when the table is sound
};

// Every driver must set every field, itself or through "like".
TableResult parse_driver_table(const std::string& text);

}  // namespace qv::tools
