// quorvel: the calendar and events organiser.
#include <unistd.h>

#include "platform/terminal.h"
#include "shell/quorvel_app.h"

int main(int argc, char** argv) {
    std::unique_ptr<qv::platform::Terminal> terminal = qv::platform::make_ncurses_terminal();
    if (!terminal) terminal = qv::platform::make_stream_terminal(STDIN_FILENO);
    qv::QuorvelApp app(*terminal, qv::system_context(argc, argv));
    const int status = app.run();
    terminal.reset();  // restores the terminal before the process ends
    return status;
}
