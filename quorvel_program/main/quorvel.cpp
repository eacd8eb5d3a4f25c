// quorvel: the calendar and events organiser.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/terminal.h"
#include "quorvel_program/quorvel_app.h"

int main(int argc, char** argv) {
    std::unique_ptr<qv::platform::Terminal> terminal = qv::platform::make_ncurses_terminal();
    if (!terminal) terminal = qv::platform::make_stream_terminal(STDIN_FILENO);
    int status = 1;
    try {
        qv::ProgramContext context = qv::system_context(argc, argv);
        // Nobody could answer the setup program's questions: the defaults are written.
        if (!terminal->interactive()) context.run_setup = [] { return -1; };
        qv::QuorvelApp app(*terminal, std::move(context));
        status = app.run();
    } catch (const std::exception& error) {
        // A fault before the session began (a session's own faults end it in
        // the app, which saves its events first): the terminal is given back
        // in order first.
        terminal.reset();
        std::fprintf(stderr, "quorvel: %s\n", error.what());
        return 1;
    }
    terminal.reset();  // restores the terminal before the process ends
    return status;
}
