// The resident printer filter (`PrinterFilter`): a byte stage in front of the
// printer port that lets ESC/P printers without the code page 437 graphic
// characters print them. Text and commands pass unchanged; graphic characters
// are queued (up to 80) and sent as one ESC/P bit-image command drawing their
// glyphs. The filter follows the ESC/P command syntax so that parameters and
// bit-image data are never taken for text: a state machine in which the state
// names the handler of the next byte, with the printer table's descriptor of
// each ESC command choosing the next state. It logs the current print line
// (512 entries) and its bit-image commands (64), and at a line end that has
// downward strokes, when the line spacing S is taller than the drawn character
// height H, it replays the line as extra passes of those strokes, each on
// paper fed on by its part of S, so the strokes join the next line and the
// line advances S in all.
//
// While installed the filter is the printer ports' stage (every byte written
// to a port passes through it); whatever it sends goes on through the stage
// it found there (if any) to the port's target, and closing a port sends the
// glyphs still queued. A calendar printer with "MPM Status" 1 or 2 does
//   resident_printer_filter().install(printer_filter_mode - 1);  ...print...  remove();
#pragma once

#include <cstdint>
#include <optional>

#include "platform/byte_sink.h"
#include "platform/cells.h"
#include "print_driver/filter_logs.h"
#include "print_driver/filter_table.h"

namespace qv {

// The one stage slot of a printer output, where the filter hooks in.
class StageSlot {
  public:
    virtual platform::ByteStage* stage() const = 0;
    virtual void set_stage(platform::ByteStage* stage) = 0;

  protected:
    ~StageSlot() = default;
};

// The slot of the printer ports (every port's bytes pass through its stage).
StageSlot& printer_port_slot();

enum class InstallResult : int { installed = 0, already_installed = -1 };
enum class RemoveResult : int { removed = 0, not_installed = -1, hooked_over = 1 };

inline constexpr std::uint16_t kFilterControlCall = 0xCAFE;
inline constexpr std::uint16_t kFilterControlAnswer = 0xFEED;

// What the control call answers: AX 0xFEED, BH 0, BL the enabled flag, DX the
// reserved word.
struct ControlAnswer {
    std::uint16_t ax = kFilterControlAnswer;
    std::uint8_t bh = 0;
    std::uint8_t bl = 0;
    std::uint16_t dx = 0;
    friend bool operator==(const ControlAnswer&, const ControlAnswer&) = default;
};

// The video mode a screen is printed in: 0-3 and 7 are text modes.
struct ScreenMode {
    std::uint8_t mode = 3;
    std::uint8_t columns = platform::kCols;
};

class PrinterFilter final : public platform::ByteStage {
  public:
    static constexpr std::size_t kLineLogCapacity = 512;
    static constexpr std::size_t kGlyphQueueCapacity = 80;
    static constexpr std::size_t kGraphicsLogCapacity = 64;

    // Copies table 0 or 1 into the filter and, unless the filter already
    // holds a recorded stage, records the port's stage and takes its place.
    InstallResult install(int table, StageSlot& port = printer_port_slot());
    // Puts the recorded stage back, unless another stage has taken the
    // filter's place since (then nothing changes).
    RemoveResult remove(StageSlot& port = printer_port_slot());

    // The control call offered to other software: with ax 0xCAFE, bx -1
    // disables the filter, 1 enables it, anything else only asks. Nothing for
    // any other ax.
    std::optional<ControlAnswer> control_call(std::uint16_t ax, std::int16_t bx);

    // Prints a screen through the port as the print-screen key does. In a
    // text mode every cell is drawn or printed as a character, never obeyed as
    // a printer command.
    void print_screen(const platform::CellScreen& screen, platform::ByteSink& port,
                      ScreenMode mode = {});
    // Resident switches of the print screen: skip the text-mode handling, and
    // whether the screen printer sends CR LF before the first row.
    void set_skip_screen_check(bool skip) { skip_screen_check_ = skip; }
    void set_leading_line_end(bool sent) { leading_line_end_ = sent; }

    void put(std::uint8_t c, platform::ByteSink& next) override;
    // Sends the glyphs still queued: the stream has ended.
    void flush(platform::ByteSink& next) override;

    std::uint16_t attributes() const { return attributes_; }
    const PrinterTable& table() const { return table_; }
    // Replaces the active table without hooking anything.
    void set_table(const PrinterTable& table) { table_ = table; }

  private:
    class Output;
    using ParameterHandler = void (PrinterFilter::*)(std::uint8_t);

    Output output(platform::ByteSink& next);
    static ParameterHandler parameter_handler(EscCode state);

    // State 0 and the characters it sees.
    void print_text(std::uint8_t c, Output& out);
    void queue_glyph(std::uint8_t c, Output& out);
    void control_character(std::uint8_t c, CharClass cls, Output& out);
    void line_end(std::uint8_t c, Output& out);
    void clear_line();
    bool log(std::uint8_t ch, bool parameter = false);
    void drop_escape();

    // Drawing.
    void enqueue(std::uint8_t glyph, Output& out);
    void flush_queue(Output& out);

    // ESC commands.
    void command_byte(std::uint8_t b, Output& out);
    void enter_parameter_state(std::uint8_t b, EscCode state);
    void immediate_action(std::uint8_t b, EscCode action);
    void start_data(std::uint32_t length);
    void record_graphics(std::uint8_t mode, std::uint8_t low, std::uint8_t high,
                         std::uint32_t length);
    std::size_t collect(std::uint8_t b);

    // Parameter states: bookkeeping only; the byte is sent after it.
    void pass_through(std::uint8_t b);
    void print_mode(std::uint8_t b);
    void spacing(std::uint8_t b);
    void spacing_multiplied(std::uint8_t b);
    void double_width(std::uint8_t b);
    void underline(std::uint8_t b);
    void proportional(std::uint8_t b);
    void letter_quality(std::uint8_t b);
    void bit_image(std::uint8_t b);
    void bit_image_9pin(std::uint8_t b);
    void bit_image_mode(std::uint8_t b);
    void reassign_density(std::uint8_t b);
    void page_length(std::uint8_t b);
    void tab_list(std::uint8_t b);
    void channel_tabs(std::uint8_t b);
    void download_9pin(std::uint8_t b);
    void download_24pin(std::uint8_t b);
    void justification(std::uint8_t b);

    // Line-end passes.
    void line_end_passes(std::uint8_t c, std::uint16_t remembered, Output& out);
    void trim_log_end();
    void run_pass(std::uint16_t remembered, Output& out);
    bool replay(const LineLogEntry& entry, std::size_t& next_graphics, Output& out);
    void replay_graphics(const GraphicsLogEntry& entry, Output& out);

    // Resident state: survives installation and removal.
    bool screen_print_active_ = false;
    std::uint8_t column_ = 0;
    std::uint8_t screen_columns_ = 0;
    bool skip_screen_check_ = false;
    bool leading_line_end_ = true;
    bool enabled_ = true;
    std::uint16_t reserved_ = 0;
    std::optional<platform::ByteStage*> previous_;  // recorded at installation

    // Working state: zero at start, not reset by installation.
    PrinterTable table_;
    std::uint16_t attributes_ = 0;
    EscCode state_ = EscCode::none;
    std::uint8_t parameter_count_ = 0;
    std::array<std::uint8_t, 5> parameters_{};
    std::uint32_t pass_count_ = 0;
    std::uint8_t previous_tab_ = 0;
    int density_index_ = 0;
    std::array<std::uint8_t, 4> densities_{};  // of ESC Y, Z, K, L
    BoundedList<LineLogEntry, kLineLogCapacity> log_;
    bool escape_logged_ = false;  // the last log entry is the ESC of the command
    int strokes_ = 0;
    BoundedList<std::uint8_t, kGlyphQueueCapacity> queue_;
    BoundedList<GraphicsLogEntry, kGraphicsLogCapacity> graphics_;
    bool recording_graphics_ = false;  // the last graphics entry awaits its counts
    bool fill_pass_ = false;
    std::uint8_t mask_ = 0xFF;
};

// The screen printer without any filter: CR LF, then every row's cells (a NUL
// cell as a blank) each followed by CR LF.
void print_screen_cells(const platform::CellScreen& screen, platform::ByteSink& port);

// The filter both programs share, kept for the whole run.
PrinterFilter& resident_printer_filter();

}  // namespace qv
