// The whole qv5setup program off-screen: fuzzed files of an earlier release
// to convert, a fuzzed driver file, and fuzzed terminal input that types
// into every setup screen (the driver editor among them), run to its end.
//
// Input parts: terminal bytes, then OLD.QVE, EPSON.PD5 and calparm.cp5 (an
// empty part leaves the file out).
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "setup_program/setup_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    static const bool printers = [] {
        for (char n = '1'; n <= '9'; ++n)
            ::setenv((std::string("QUORV5_LPT") + n).c_str(), "/dev/null", 1);
        return true;
    }();
    (void)printers;
    const auto parts = fuzz::split_parts(data, size);
    const fuzz::ScratchDirectory& dir = fuzz::scratch();
    dir.clear();
    const char* files[] = {"OLD.QVE", "EPSON.PD5", "calparm.cp5"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        if (!fuzz::part(parts, i + 1).empty()) dir.write(files[i], fuzz::part(parts, i + 1));
    }

    platform::OffscreenTerminal terminal;
    platform::KeyDecoder decoder;
    for (const platform::Input& input : decoder.feed(fuzz::part(parts, 0))) terminal.push(input);
    for (const platform::Input& input : decoder.timeout()) terminal.push(input);
    SetupProgram(terminal, dir.path(), 2026).run();
    return 0;
}
