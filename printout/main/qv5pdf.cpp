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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printout/drawing.h"
#include "printout/printout.h"

namespace {

using qv::printout::Language;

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

bool write_to(std::FILE* out, const qv::printout::Document& document) {
    const bool drawn =
        qv::printout::write_pdf(document, [out](const unsigned char* data, std::size_t size) {
            return std::fwrite(data, 1, size, out) == size;
        });
    return drawn && std::fflush(out) == 0;
}

// The PDF written beside the file and renamed over it, so that a failed
// write leaves what was there.
bool write_pdf_file(const std::string& path, const qv::printout::Document& document) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    std::FILE* out = ::fdopen(fd, "wb");
    bool ok = out && write_to(out, document) && ::fsync(fd) == 0;
    if (out ? std::fclose(out) != 0 : ::close(fd) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

bool write_pictures(const std::string& directory, const qv::printout::Document& document,
                    double dpi) {
    if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) return false;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/page-%03zu.png", i + 1);
        if (!qv::printout::write_png(document.pages[i], directory + name, dpi)) return false;
    }
    return true;
}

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

    const qv::printout::Document document = qv::printout::read_printout(bytes, options.read);
    report(document.report);

    if (pdf_to_stdout && !write_to(stdout, document)) {
        std::fprintf(stderr, "qv5pdf: cannot write the PDF to standard output\n");
        return 1;
    }
    if (!options.output.empty() && !write_pdf_file(options.output, document)) {
        std::fprintf(stderr, "qv5pdf: %s: cannot be written\n", options.output.c_str());
        return 1;
    }
    if (!options.png_directory.empty() &&
        !write_pictures(options.png_directory, document, options.dpi)) {
        std::fprintf(stderr, "qv5pdf: %s: the pictures cannot be written\n",
                     options.png_directory.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    const int status = run(argc, argv);
    qv::printout::release_drawing_caches();
    return status;
}
