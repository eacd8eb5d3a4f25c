// The real terminal through ncursesw. ncurses draws the cells; input bytes are
// read from standard input directly and decoded by KeyDecoder, so keys and
// mouse reports are the same here as in tests.
#include "platform/cp437.h"
#include "platform/terminal.h"
#include "platform/termination.h"

// After the headers above: curses defines macros (timeout) that would hide
// their names.
// clang-format off
#include <curses.h>
#undef timeout  // a curses macro that would hide KeyDecoder::timeout
// clang-format on
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qv::platform {
namespace {

// Only a flag is set in the handler, because curses must not be called from a signal; wait_input()
// does the redrawing.
volatile std::sig_atomic_t g_resized = 0;
void on_resize(int) { g_resized = 1; }

// Indexed by the low three bits of a PC colour, where blue is 1 and red is 4; curses numbers these
// two the other way round.
constexpr int kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int kEscWaitMs = 30;

// Bypasses the buffers of curses and stdio, so curses output that must come first has to be
// refreshed before the call. A partial write goes on from where it stopped; an error other than
// EINTR drops the rest without a report.
void write_tty(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

bool term_is_xterm_like() {
    const char* term = std::getenv("TERM");
    if (!term) return false;
    const std::string t = term;
    for (const char* name : {"xterm", "tmux", "screen", "rxvt", "foot", "kitty", "alacritty",
                             "wezterm", "vte", "gnome", "konsole", "st-"}) {
        if (t.find(name) != std::string::npos) return true;
    }
    return false;
}

// Keys one at a time and unechoed while the terminal is handed back (a key
// awaited under text printed outside full-screen mode).
class RawKeys {
  public:
    RawKeys() {
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios raw = saved_;
        // Line editing and echo go, but ISIG is left as it was, so this is milder than the raw()
        // of full-screen mode.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~RawKeys() {
        if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;

  private:
    termios saved_{};
    bool active_ = false;
};

class NcursesTerminal : public Terminal {
  public:
    bool start(MouseReporting mouse) {
        const char* term = std::getenv("TERM");
        if (!term || std::string(term) == "dumb") monochrome_ = true;
        std::setlocale(LC_ALL, "");
        // Cells are written as wide characters beyond ASCII, which need UTF-8 output. Only the
        // character category is replaced, and before newterm, since ncurses goes by the locale it
        // finds.
        if (std::string(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
        // Before ncurses starts, which would otherwise end the program on SIGTERM
        // itself, with unsaved changes lost and mouse reporting left on.
        catch_termination_signals();
        // Unlike initscr, newterm returns null instead of ending the program when it cannot drive
        // the terminal. The destructor then has nothing to undo.
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_) return false;
        raw();
        noecho();
        // Leaves Enter as a carriage return, distinct from the line feed of Ctrl-J.
        nonl();
        keypad(stdscr, FALSE);
        // Curses does not read the input here, so waiting keys must not make it break off a
        // refresh.
        typeahead(-1);
        if (!monochrome_ && has_colors()) {
            start_color();
            sixteen_ = COLORS >= 16;
            // Sixteen foregrounds on sixteen backgrounds take pairs 1 to 256, as pair 0 is
            // reserved; hence 257.
            bright_background_ = sixteen_ && COLOR_PAIRS >= 257;
        } else {
            monochrome_ = true;
        }
        mouse_ = mouse == MouseReporting::On && term_is_xterm_like();
        // Set after newterm, so that it replaces the handler ncurses installs for itself.
        std::signal(SIGWINCH, on_resize);
        enter();
        return true;
    }

    ~NcursesTerminal() override {
        if (!screen_) return;
        // Leaving twice would put the cursor back where the program started,
        // and the shell would write over text printed after the first leave.
        if (!suspended_) leave();
        delscreen(screen_);
    }

    bool monochrome() const override { return monochrome_; }
    bool mouse_available() const override { return mouse_; }
    bool interactive() const override { return true; }
    bool input_ended() const override { return ended_; }

    void present(const CellScreen& screen) override {
        // Stored even while suspended, when draw() does nothing; resume() then shows the latest
        // screen.
        wanted_ = screen;
        draw();
    }

    // Each pass looks for a termination request, hands out input already decoded, deals with a
    // resize, and only then waits and reads. Interrupted waits start a new pass, so that the flag
    // a signal has set is seen. No value is returned only when the wait runs out with no half-read
    // key in the decoder.
    std::optional<Input> wait_input(int timeout_ms) override {
        std::optional<RawKeys> raw;
        if (suspended_) raw.emplace();
        for (;;) {
            if (termination_requested()) {  // keys typed before it count no more
                ended_ = true;
                return Key{ch::kEsc, 0};
            }
            if (!ready_.empty()) {
                const Input input = ready_.front();
                ready_.erase(ready_.begin());
                // The window may be larger than the drawn cells; a click outside them is dropped
                // and the loop goes on.
                if (const auto* click = std::get_if<Click>(&input);
                    click && (click->row >= kRows || click->col >= kCols)) {
                    continue;
                }
                return input;
            }
            if (g_resized) {
                // Cleared before the repaint, so that a further size change during it is not lost.
                g_resized = 0;
                endwin();
                refresh();
                repaint_all();
            }
            // A half-read key gets a short wait, because an Esc byte may be the key itself or the
            // start of a sequence. When the wait runs out, the decoder settles it.
            const int wait = decoder_.pending() ? kEscWaitMs : (too_small() ? -1 : timeout_ms);
            switch (wait_readable(STDIN_FILENO, wait)) {
                case WaitResult::Readable:
                    break;
                case WaitResult::Interrupted:
                case WaitResult::Terminated:
                    continue;
                case WaitResult::Failed:
                    ended_ = true;
                    return Key{ch::kEsc, 0};
                case WaitResult::TimedOut:
                    if (!decoder_.pending()) return std::nullopt;
                    ready_ = decoder_.timeout();
                    continue;
            }
            char buffer[512];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {  // the terminal has gone
                ended_ = true;
                return Key{ch::kEsc, 0};
            }
            // Nothing is overwritten here: the loop reaches a read only once ready_ is empty.
            ready_ = decoder_.feed({buffer, static_cast<std::size_t>(got)});
            if (decoder_.take_unheld() > 0) beep();
            if (too_small()) ready_.clear();
        }
    }

    void bell() override { beep(); }

    void suspend() override {
        if (suspended_) return;
        leave();
        suspended_ = true;
    }

    void resume() override {
        if (!suspended_) return;
        // Cleared before repaint_all(), because draw() returns at once while it is set.
        suspended_ = false;
        reset_prog_mode();
        enter();
        repaint_all();
    }

    void write_plain(const std::string& utf8) override { write_tty(utf8.c_str()); }

  private:
    void enter() {
        refresh();
        if (mouse_) write_tty("\033[?1000h\033[?1006h");
    }

    void leave() {
        // Mouse reports and the cursor shape were switched on behind the back of curses, so
        // endwin() would not undo them.
        if (mouse_) write_tty("\033[?1000l\033[?1006l");
        set_block_cursor(false);
        curs_set(1);
        // Saves the full-screen modes for reset_prog_mode() in resume(); after endwin() the
        // shell's modes would be saved instead.
        def_prog_mode();
        endwin();
    }

    bool too_small() const { return LINES < kRows || COLS < kCols; }

    void repaint_all() {
        // Curses and shown_ each remember what is on the screen. Both memories are discarded, or
        // cells believed unchanged would not be sent again.
        clearok(curscr, TRUE);
        erase();
        have_shown_ = false;
        draw();
    }

    int pair_for(int fg, int bg) {
        // Numbers start at 1 because pair 0 is the terminal's default. Attribute 0x1E, foreground
        // 14 on background 1, gives 1 + 16 + 14 = 31 with bright backgrounds, and 1 + 8 + 6 = 15
        // on an eight-colour terminal.
        const int pair = bright_background_ ? 1 + bg * 16 + fg : 1 + (bg & 7) * 8 + (fg & 7);
        // One bit per pair, so that init_pair runs once for each. Pair 256 is bit 0 of word 4,
        // which is why initialised_ has five words.
        if (!(initialised_[pair / 64] >> (pair % 64) & 1)) {
            const int f = sixteen_ ? kPcToCurses[fg & 7] + (fg & 8) : kPcToCurses[fg & 7];
            const int b = bright_background_ ? kPcToCurses[bg & 7] + (bg & 8) : kPcToCurses[bg & 7];
            init_pair(static_cast<short>(pair), static_cast<short>(f), static_cast<short>(b));
            initialised_[pair / 64] |= 1ULL << (pair % 64);
        }
        return pair;
    }

    attr_t attributes_for(std::uint8_t attr, int* pair) {
        const int fg = attr & 0x0F, bg = attr >> 4;
        *pair = 0;
        // Without colour, only the relation of the two colours survives: 0x70 is reversed, 0x0F
        // bold and 0x01 underlined.
        if (monochrome_) {
            attr_t a = A_NORMAL;
            if ((bg & 7) > (fg & 7)) a |= A_REVERSE;
            if (fg & 8) a |= A_BOLD;
            if ((bg & 7) == 0 && (fg & 7) == 1) a |= A_UNDERLINE;
            if (bg & 8) a |= A_BLINK;
            return a;
        }
        *pair = pair_for(fg, bright_background_ ? bg : bg & 7);
        attr_t a = A_NORMAL;
        // With eight colours, bold stands in for the bright half of the foregrounds.
        if (!sixteen_ && (fg & 8)) a |= A_BOLD;
        // Where bright backgrounds cannot be had, the top bit of the attribute blinks instead.
        if (!bright_background_ && (bg & 8)) a |= A_BLINK;
        return a;
    }

    void draw_cell(int row, int col, const Cell& cell) {
        int pair = 0;
        const attr_t a = attributes_for(cell.attr, &pair);
        // A zero character would end the string given to setcchar, so it is drawn as a space.
        wchar_t text[2] = {static_cast<wchar_t>(cell.ch == 0 ? U' ' : cp437_to_unicode(cell.ch)),
                           0};
        cchar_t cc;
        setcchar(&cc, text, a, static_cast<short>(pair), nullptr);
        mvadd_wch(row, col, &cc);
    }

    void draw() {
        if (suspended_) return;
        if (too_small()) {
            erase();
            mvaddstr(0, 0, "Quorvel needs 80x25: please enlarge the terminal.");
            refresh();
            // The notice has replaced the cells, so the next draw in a large enough window must
            // send them all.
            have_shown_ = false;
            return;
        }
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                const Cell& cell = wanted_.at(row, col);
                if (!have_shown_ || !(shown_.at(row, col) == cell)) draw_cell(row, col, cell);
            }
        }
        const Cursor& cursor = wanted_.cursor;
        if (cursor.visible()) {
            // Moved after the cells, since adding a cell moves the curses cursor too.
            move(cursor.row, cursor.col);
            curs_set(cursor.block ? 2 : 1);
        } else {
            curs_set(0);
        }
        refresh();
        // Sent after refresh() has flushed the curses output, so the sequence cannot land in the
        // middle of it.
        if (cursor.visible()) set_block_cursor(cursor.block);
        shown_ = wanted_;
        have_shown_ = true;
    }

    void set_block_cursor(bool block) {
        // The last shape sent is remembered, so drawing the same kind of cursor again writes
        // nothing.
        if (block == block_cursor_ || !term_is_xterm_like()) return;
        block_cursor_ = block;
        write_tty(block ? "\033[2 q" : "\033[0 q");
    }

    SCREEN* screen_ = nullptr;
    bool monochrome_ = false;
    bool sixteen_ = false;
    bool bright_background_ = false;
    bool mouse_ = false;
    bool suspended_ = false;
    bool have_shown_ = false;
    bool block_cursor_ = false;
    bool ended_ = false;
    unsigned long long initialised_[5] = {};
    CellScreen wanted_;
    CellScreen shown_;
    KeyDecoder decoder_;
    std::vector<Input> ready_;
};

}  // namespace

// Null when either end is not a terminal or ncurses cannot start, so the caller must check the
// result.
std::unique_ptr<Terminal> make_ncurses_terminal(MouseReporting mouse) {
    if (!::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) return nullptr;
    auto terminal = std::make_unique<NcursesTerminal>();
    if (!terminal->start(mouse)) return nullptr;
    return terminal;
}

}  // namespace qv::platform
