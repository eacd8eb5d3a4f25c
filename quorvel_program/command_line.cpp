#include "quorvel_program/command_line.h"

#include <cctype>
#include <cstdlib>

namespace qv {
namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The events file name as it is kept: ".qv5" added unless present, upper
// case. A directory part stays exactly as typed: directories are found by
// their own spelling, only the file's name without regard to case.
std::string events_file_name(const std::string& word) {
    const std::size_t name_at = word.rfind('/') + 1;  // 0 when there is no directory part
    std::string name = upper(word.substr(name_at));
    if (name.find(".QV5") == std::string::npos) name += ".QV5";
    return word.substr(0, name_at) + name;
}

}  // namespace

void read_command_line(const std::vector<std::string>& arguments, StartupOptions& options) {
    for (const std::string& word : arguments) {
        if (word.empty()) continue;
        if (word[0] != '/') {
            options.events_file = word;
            continue;
        }
        const char letter = word.size() > 1 ? word[1] : '\0';
        if (letter == 't' || letter == 'T') {
            options.today_report = true;
        } else if ((letter == 'n' || letter == 'N') && word.size() == 2) {
            options.ignore_printer_status = true;
            ++options.bells;
        } else if (letter != '\0') {
            options.printer_device[3] = letter;
            const std::string rest = word.substr(1);
            const bool numeric = std::isdigit(static_cast<unsigned char>(rest[0])) ||
                                 ((rest[0] == '-' || rest[0] == '+') && rest.size() > 1 &&
                                  std::isdigit(static_cast<unsigned char>(rest[1])));
            options.printer_port = (numeric ? std::atoi(rest.c_str()) : 0) - 1;
        }
    }
    options.events_file = events_file_name(options.events_file);
}

}  // namespace qv
