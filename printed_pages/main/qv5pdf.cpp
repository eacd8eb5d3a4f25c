// qv5pdf: what a printer would print from a byte stream, as a PDF.
//
//   qv5pdf [-o OUT.pdf] [--png DIR] [--dpi N] [--paper letter|a4]
//          [--printer escp9|escp24|pcl] [STREAM]
//
// The stream (ESC/P for Epson dot-matrix printers or PCL 5 for HP laser
// printers, told apart by its commands) comes from the file STREAM or from
// standard input; the PDF goes to OUT.pdf or to standard output. --png writes
// one picture a page into DIR (page-001.png ...) instead of, or besides with
// -o, the PDF. So a printer port set to '|qv5pdf | lp' prints on any printer.
// Each page is drawn as soon as it is read and then dropped, so memory does
// not grow with the number of pages; running out of it is said as that.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printed_pages/drawing.h"
#include "printed_pages/printout.h"

namespace {

using qv::printout::Language;

constexpr const char* kOutOfMemory = "qv5pdf: out of memory\n";

constexpr const char* kUsage =
    "usage: qv5pdf [-o OUT.pdf] [--png DIR] [--dpi N] [--paper letter|a4]\n"
    "              [--printer escp9|escp24|pcl] [STREAM]\n";

struct Options {
    std::string input;   // empty: standard input
    std::string output;  // empty: standard output, unless only pictures are asked for
    std::string png_directory;
    double dpi = 150;
    qv::printout::ReadOptions read;
};

std::optional<Language> language_by_name(std::string_view name) {
    if (name == "escp9") return Language::escp_9pin;
    if (name == "escp24") return Language::escp_24pin;
    if (name == "pcl") return Language::pcl;
    if (name == "auto") return Language::automatic;
    return std::nullopt;
}

// The options, or a message saying what is wrong with them.
std::optional<std::string> parse(int argc, char** argv, Options& options) {
    bool have_input = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool takes_value = arg == "-o" || arg == "--png" || arg == "--dpi" ||
                                 arg == "--paper" || arg == "--printer";
        if (takes_value && i + 1 >= argc) return std::string(arg) + " needs a value";
        if (arg == "-o") {
            options.output = argv[++i];
        } else if (arg == "--png") {
            options.png_directory = argv[++i];
        } else if (arg == "--dpi") {
            char* end = nullptr;
            options.dpi = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options.dpi >= 20 && options.dpi <= 1200)) {
                return "--dpi takes a number from 20 to 1200";
            }
        } else if (arg == "--paper") {
            options.read.paper = qv::printout::paper_by_name(argv[++i]);
            if (!options.read.paper) return "--paper takes letter or a4";
        } else if (arg == "--printer") {
            const auto language = language_by_name(argv[++i]);
            if (!language) return "--printer takes escp9, escp24 or pcl";
            options.read.language = *language;
        } else if (arg == "-" || arg.empty() || arg.front() != '-') {
            if (have_input) return "one stream at a time";
            have_input = true;
            if (arg != "-") options.input = arg;
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    if (options.output == "-") options.output.clear();
    return std::nullopt;
}

bool read_all(std::FILE* in, std::vector<std::uint8_t>& bytes) {
    unsigned char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    return !std::ferror(in);
}

// A PDF going to a stream as its pages come.
class PdfStream {
  public:
    explicit PdfStream(std::FILE* out)
        : out_(out), pdf_([out](const unsigned char* data, std::size_t size) {
              return std::fwrite(data, 1, size, out) == size;
          }) {}
    void add(const qv::printout::Page& page) { pdf_.add(page); }
    bool finish() { return pdf_.finish() && std::fflush(out_) == 0; }
    bool out_of_memory() const { return pdf_.out_of_memory(); }

  private:
    std::FILE* out_;
    qv::printout::PdfWriter pdf_;
};

// The PDF written beside the file and renamed over it, so that a failed
// write leaves what was there.
class PdfFile {
  public:
    explicit PdfFile(std::string path) : path_(std::move(path)), temporary_(path_ + ".XXXXXX") {
        const int fd = ::mkstemp(temporary_.data());
        if (fd < 0) return;
        ::fchmod(fd, 0644);
        out_ = ::fdopen(fd, "wb");
        if (!out_) {
            ::close(fd);
            std::remove(temporary_.c_str());
            return;
        }
        pdf_.emplace(out_);
    }
    ~PdfFile() {
        if (out_) std::fclose(out_);
        if (!renamed_) std::remove(temporary_.c_str());
    }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    void add(const qv::printout::Page& page) {
        if (pdf_) pdf_->add(page);
    }
    bool finish() {
        if (!pdf_) return false;
        bool ok = pdf_->finish() && ::fsync(::fileno(out_)) == 0;
        if (std::fclose(out_) != 0) ok = false;
        out_ = nullptr;
        renamed_ = ok && std::rename(temporary_.c_str(), path_.c_str()) == 0;
        return renamed_;
    }
    bool out_of_memory() const { return pdf_ && pdf_->out_of_memory(); }

  private:
    std::string path_, temporary_;
    std::FILE* out_ = nullptr;
    std::optional<PdfStream> pdf_;
    bool renamed_ = false;
};

// One picture a page, page-001.png on, into a directory.
class Pictures {
  public:
    Pictures(std::string directory, double dpi) : directory_(std::move(directory)), dpi_(dpi) {
        ok_ = ::mkdir(directory_.c_str(), 0777) == 0 || errno == EEXIST;
    }
    void add(const qv::printout::Page& page) {
        if (!ok_) return;
        char name[32];
        std::snprintf(name, sizeof name, "/page-%03zu.png", ++pages_);
        ok_ = qv::printout::write_png(page, directory_ + name, dpi_);
    }
    bool ok() const { return ok_; }

  private:
    std::string directory_;
    double dpi_;
    bool ok_ = true;
    std::size_t pages_ = 0;
};

void report(const qv::printout::ReadReport& report) {
    if (report.unknown_commands > 0) {
        std::fprintf(stderr, "qv5pdf: %d commands no printer knows were skipped\n",
                     report.unknown_commands);
    }
    if (report.truncated) std::fprintf(stderr, "qv5pdf: the stream ends inside a command\n");
    if (report.overflowing_pages > 0) {
        std::fprintf(stderr, "qv5pdf: %d pages run past the bottom of the paper\n",
                     report.overflowing_pages);
    }
}

}  // namespace

int run(int argc, char** argv) {
    Options options;
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (const auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "qv5pdf: %s\n%s", error->c_str(), kUsage);
        return 2;
    }
    const bool pdf_to_stdout = options.output.empty() && options.png_directory.empty();
    if (pdf_to_stdout && ::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "qv5pdf: a PDF is not written to a terminal; use -o OUT.pdf\n");
        return 2;
    }

    std::vector<std::uint8_t> bytes;
    std::FILE* in = options.input.empty() ? stdin : std::fopen(options.input.c_str(), "rb");
    if (!in || !read_all(in, bytes)) {
        std::fprintf(stderr, "qv5pdf: %s: %s\n",
                     options.input.empty() ? "standard input" : options.input.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (in != stdin) std::fclose(in);

    // Each page is drawn as soon as it is read, into everything asked for.
    std::optional<PdfStream> to_stdout;
    std::optional<PdfFile> to_file;
    std::optional<Pictures> pictures;
    if (pdf_to_stdout) to_stdout.emplace(stdout);
    if (!options.output.empty()) to_file.emplace(options.output);
    if (!options.png_directory.empty()) pictures.emplace(options.png_directory, options.dpi);
    report(qv::printout::read_printout(bytes, options.read, [&](qv::printout::Page&& page) {
        if (to_stdout) to_stdout->add(page);
        if (to_file) to_file->add(page);
        if (pictures) pictures->add(page);
    }));

    if (to_stdout && !to_stdout->finish()) {
        std::fputs(to_stdout->out_of_memory() ? kOutOfMemory
                                              : "qv5pdf: cannot write the PDF to standard output\n",
                   stderr);
        return 1;
    }
    if (to_file && !to_file->finish()) {
        if (to_file->out_of_memory()) {
            std::fputs(kOutOfMemory, stderr);
        } else {
            std::fprintf(stderr, "qv5pdf: %s: cannot be written\n", options.output.c_str());
        }
        return 1;
    }
    if (pictures && !pictures->ok()) {
        std::fprintf(stderr, "qv5pdf: %s: the pictures cannot be written\n",
                     options.png_directory.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs(kOutOfMemory, stderr);
    }
    qv::printout::release_drawing_caches();
    return status;
}
