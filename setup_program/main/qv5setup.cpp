// qv5setup: the setup program of Quorvel.
#include <unistd.h>

#include "parameters/data_directory.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "setup_program/setup_program.h"

int main() {
    // Keyboard only.
    std::unique_ptr<qv::platform::Terminal> terminal =
        qv::platform::make_ncurses_terminal(qv::platform::MouseReporting::Off);
    if (!terminal) terminal = qv::platform::make_stream_terminal(STDIN_FILENO);
    qv::SetupProgram setup(*terminal, qv::data_directory_from(qv::platform::environment_entries()),
                           qv::platform::now().year);
    const int status = setup.run();
    terminal.reset();  // restores the terminal before the process ends
    return status;
}
