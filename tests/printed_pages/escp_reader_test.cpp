// ESC/P streams read into pages: where each command puts the type and the
// dots, in inches from the paper's top left corner. The first line's type
// stands on the baseline 0.215 in (the top of form at 1/8 in, the baseline
// 0.09 in below the top pin); column 0 is 0.25 in from the left edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printed_pages/printout.h"
#include "support/streams.h"

namespace qv::printout {
namespace {

using testing::bytes_of;

// The first baseline is the top pin plus the 0.09 in down to the foot of the type: 0.125 + 0.09 =
// 0.215.
constexpr double kLeft = 0.25, kFirstBaseline = 0.215, kTopPin = 0.125;

struct Placed {
    char code;
    double x;
    double baseline;
};

// One stream and the characters it must print. Cases that leave the language out are read as for a
// 9-pin printer; the 24-pin ones name theirs because the same parameter stands for another
// distance there.
struct TextCase {
    const char* name;
    std::string stream;
    std::vector<Placed> cells;  // the printed characters, in order
    Language language = Language::escp_9pin;
};

// Fixes the language, so that it is not left to be found from the stream, and chooses no paper.
Document read(const std::string& stream, Language language) {
    return read_printout(bytes_of(stream), {language, std::nullopt});
}

TEST(EscpReader, CommandsPlaceTheType) {
    // Kept as a string of its own and joined with +, so that a letter such as A or E after it is
    // not taken into the hex escape.
    const std::string esc = "\x1b";
    // Feed parameters are chosen to give half an inch whatever the unit: 6C is 108/216, 5A is
    // 90/180, 24 is 36/72, 1E is 30/60 and B4 is 180/360. The relative move C4 FF is a signed
    // word, -60, so -60/120 takes the head back 0.5 in over five pica letters to column 0. Tab
    // stops are kept as distances: 5 and 20 set in pica stay at 0.5 and 2.0 in after the change to
    // condensed. Zero bytes are added as one-character strings, since a literal would end at them.
    const TextCase cases[] = {
        {"pica", "AB", {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline}}},
        {"elite",
         esc + "MAB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 1.0 / 12, kFirstBaseline}}},
        {"15 per inch",
         esc + "gAB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 1.0 / 15, kFirstBaseline}}},
        {"condensed",
         "\x0f"
         "AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 1 / 17.14, kFirstBaseline}}},
        {"condensed elite",
         esc + "M\x0f"
               "AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.05, kFirstBaseline}}},
        {"condensed off",
         "\x0f\x12"
         "AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline}}},
        {"double width",
         esc + "W1AB" + esc + "W0C",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft + 0.2, kFirstBaseline},
          {'C', kLeft + 0.4, kFirstBaseline}}},
        {"one-line double width ends with the line",
         "\x0e"
         "A\nBC",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft, kFirstBaseline + 1.0 / 6},
          {'C', kLeft + 0.1, kFirstBaseline + 1.0 / 6}}},
        {"one-line double width ended by DC4",
         "\x0e"
         "A\x14"
         "B",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.2, kFirstBaseline}}},
        {"master select: elite, double width",
         esc + "!\x21"
               "AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 2.0 / 12, kFirstBaseline}}},
        {"reset",
         esc + "M" + esc + "W1" + esc + "@AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline}}},
        {"carriage return",
         "AB\rC",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft + 0.1, kFirstBaseline},
          {'C', kLeft, kFirstBaseline}}},
        {"backspace",
         "AB\bC",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft + 0.1, kFirstBaseline},
          {'C', kLeft + 0.1, kFirstBaseline}}},
        {"line feed returns the carriage, 1/6 in",
         "AB\nC",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft + 0.1, kFirstBaseline},
          {'C', kLeft, kFirstBaseline + 1.0 / 6}}},
        {"1/8 in",
         esc + "0A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft, kFirstBaseline + 0.125}}},
        {"7/72 in",
         esc + "1A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft, kFirstBaseline + 7.0 / 72}}},
        {"n/216 in on 9 pins",
         esc + "3\x6c"
               "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft, kFirstBaseline + 0.5}}},
        {"n/180 in on 24 pins",
         esc + "3\x5a"
               "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft, kFirstBaseline + 0.5}},
         Language::escp_24pin},
        {"n/72 in on 9 pins",
         esc + "A\x24"
               "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft, kFirstBaseline + 0.5}}},
        {"n/60 in on 24 pins",
         esc + "A\x1e"
               "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft, kFirstBaseline + 0.5}},
         Language::escp_24pin},
        {"n/360 in",
         esc + "+\xb4"
               "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft, kFirstBaseline + 0.5}},
         Language::escp_24pin},
        {"feed n/216 in, no return",
         "A" + esc +
             "J\x6c"
             "B",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline + 0.5}}},
        {"reverse feed n/216 in",
         "\n\n\nA" + esc +
             "j\x6c"
             "B",
         {{'A', kLeft, kFirstBaseline + 0.5}, {'B', kLeft + 0.1, kFirstBaseline}}},
        {"default tabs every 8 columns",
         "\tA\tB",
         {{'A', kLeft + 0.8, kFirstBaseline}, {'B', kLeft + 1.6, kFirstBaseline}}},
        {"tabs set in the pitch of the moment, kept on",
         esc + "D\x05\x14" + std::string(1, '\0') + "\x0f\tA\tB",
         {{'A', kLeft + 0.5, kFirstBaseline}, {'B', kLeft + 2.0, kFirstBaseline}}},
        {"tab beyond the last stop stays",
         esc + "D\x05" + std::string(1, '\0') + "\tA\tB",
         {{'A', kLeft + 0.5, kFirstBaseline}, {'B', kLeft + 0.6, kFirstBaseline}}},
        {"absolute position n/60 in",
         esc + "$\x3c" + std::string(1, '\0') + "A",
         {{'A', kLeft + 1, kFirstBaseline}}},
        {"relative position n/120 in, back",
         "AAAAA" + esc +
             "\\\xc4\xff"
             "B",
         {{'A', kLeft, kFirstBaseline},
          {'A', kLeft + 0.1, kFirstBaseline},
          {'A', kLeft + 0.2, kFirstBaseline},
          {'A', kLeft + 0.3, kFirstBaseline},
          {'A', kLeft + 0.4, kFirstBaseline},
          {'B', kLeft, kFirstBaseline}}},
        {"relative position n/180 in on 24 pins",
         esc + "\\\xb4" + std::string(1, '\0') + "A",
         {{'A', kLeft + 1, kFirstBaseline}},
         Language::escp_24pin},
        {"left margin",
         esc + "l\x0a"
               "A\nB",
         {{'A', kLeft + 1, kFirstBaseline}, {'B', kLeft + 1, kFirstBaseline + 1.0 / 6}}},
        {"right margin wraps the line",
         esc + "Q\x02"
               "ABC",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft + 0.1, kFirstBaseline},
          {'C', kLeft, kFirstBaseline + 1.0 / 6}}},
        {"skip blanks",
         esc + "f0\x03"
               "A",
         {{'A', kLeft + 0.3, kFirstBaseline}}},
        {"control codes print nothing",
         "\x07\x11\x13\x18\x7f"
         "A",
         {{'A', kLeft, kFirstBaseline}}},
        {"line-drawing characters are characters",
         "\xda\xc4",
         {{'\xda', kLeft, kFirstBaseline}, {'\xc4', kLeft + 0.1, kFirstBaseline}}},
        {"unknown command: its byte is not printed",
         esc + "\x01"
               "A",
         {{'A', kLeft, kFirstBaseline}}},
        {"parameters are never text",
         esc + "U1" + esc + "R\x41" + esc + "e\x41\x42" + esc +
             ":\x41\x42\x43"
             "A",
         {{'A', kLeft, kFirstBaseline}}},
        {"print data as characters",
         esc + "(^\x02" + std::string(1, '\0') + "\x01\x1b",
         {{'\x01', kLeft, kFirstBaseline}, {'\x1b', kLeft + 0.1, kFirstBaseline}},
         Language::escp_24pin},
    };
    for (const TextCase& c : cases) {
        const Document document = read(c.stream, c.language);
        // A wrong count ends the test here, because the lines below index the page and its cells.
        ASSERT_EQ(document.pages.size(), 1u) << c.name;
        const auto& cells = document.pages[0].cells;
        ASSERT_EQ(cells.size(), c.cells.size()) << c.name;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Placed holds a plain char, which may be signed; without the cast the DA of a box
            // corner could compare as -38 and not as 218.
            EXPECT_EQ(cells[i].code, static_cast<std::uint8_t>(c.cells[i].code))
                << c.name << " " << i;
            // Positions are sums of fractions such as 1/12 and 1/17.14, so they are compared
            // within a millionth of an inch and not for equality.
            EXPECT_NEAR(cells[i].x, c.cells[i].x, 1e-6) << c.name << " " << i;
            EXPECT_NEAR(cells[i].baseline, c.cells[i].baseline, 1e-6) << c.name << " " << i;
        }
    }
}

TEST(EscpReader, StylesOfTheType) {
    const std::string esc = "\x1b";
    // The last case sets three styles with one byte: C8 is 80 + 40 + 08, underline, italic and
    // bold. Pairs that switch a style on and off again must end at 0, and both 1 and 01 are taken
    // as on.
    const std::pair<std::string, std::uint8_t> cases[] = {
        {"A", 0},
        {esc + "EA", style::kBold},
        {esc + "GA", style::kBold},  // double strike
        {esc + "E" + esc + "FA", 0},
        {esc + "4A", style::kItalic},
        {esc + "4" + esc + "5A", 0},
        {esc + "-1A", style::kUnderline},
        {esc + "-\x01" + esc + "-0A", 0},
        {esc + "!\xc8"
               "A",
         style::kBold | style::kItalic | style::kUnderline},
    };
    for (const auto& [stream, expected] : cases) {
        const Document document = read(stream, Language::escp_9pin);
        ASSERT_EQ(document.pages[0].cells.size(), 1u) << stream;
        EXPECT_EQ(document.pages[0].cells[0].style, expected) << stream;
    }
}

TEST(EscpReader, CellsSpanTheirPitchAndLineSpacing) {
    const Document document = read(
        "\x1b"
        "0"
        "\x0f"
        "A",
        Language::escp_9pin);
    const TextCell& cell = document.pages[0].cells[0];
    EXPECT_NEAR(cell.width, 1 / 17.14, 1e-9);
    EXPECT_NEAR(cell.line_pitch, 0.125, 1e-9);
}

// One image and the dots it must leave. x_after checks the length of the data as well: if the
// reader took a byte too few or too many, the X after the image would stand elsewhere or be
// swallowed.
struct DotCase {
    const char* name;
    std::string stream;
    std::vector<std::pair<double, double>> dots;  // centres
    double x_after;                               // where a character after the image is printed
    Language language = Language::escp_9pin;
};

TEST(EscpReader, BitImagesPutDotsWhereThePinsFire) {
    const std::string esc = "\x1b";
    // Counts below 256 need a zero high byte, which would end a literal, so it is joined on as a
    // string of length one.
    const std::string nul(1, '\0');
    // The high bit is the top pin, so 80 fires at kTopPin and 01 seven pins lower. In the case of
    // data that looks like commands, 1B is 0001 1011 and fires pins 3, 4, 6 and 7, 0C fires 4 and
    // 5, and the letter A, 41, fires 1 and 7, counted from 0. Modes with more pins use several
    // bytes a column: 80 00 01 on 24 pins fires the first and the last, 23/180 in apart, and the
    // second byte of ESC ^ adds the ninth pin through its high bit.
    const DotCase cases[] = {
        {"ESC K, 60 per inch, pins 1/72 in apart",
         esc + "K\x02" + nul + "\x80\x01",
         {{kLeft, kTopPin}, {kLeft + 1.0 / 60, kTopPin + 7.0 / 72}},
         kLeft + 2.0 / 60},
        {"ESC L, 120 per inch",
         esc + "L\x02" + nul + "\x80\x80",
         {{kLeft, kTopPin}, {kLeft + 1.0 / 120, kTopPin}},
         kLeft + 2.0 / 120},
        {"ESC Y, 120 per inch",
         esc + "Y\x01" + nul + "\x10",
         {{kLeft, kTopPin + 3.0 / 72}},
         kLeft + 1.0 / 120},
        {"ESC Z, 240 per inch",
         esc + "Z\x01" + nul + "\x01",
         {{kLeft, kTopPin + 7.0 / 72}},
         kLeft + 1.0 / 240},
        {"ESC * 6, 90 per inch",
         esc + "*\x06\x01" + nul + "\x80",
         {{kLeft, kTopPin}},
         kLeft + 1.0 / 90},
        {"8-dot image on 24 pins: 1/60 in apart",
         esc + "K\x01" + nul + "\x01",
         {{kLeft, kTopPin + 7.0 / 60}},
         kLeft + 1.0 / 60,
         Language::escp_24pin},
        {"ESC * 39, 24 dots of 1/180 in",
         esc + "*\x27\x01" + nul + "\x80" + nul + "\x01",
         {{kLeft, kTopPin}, {kLeft, kTopPin + 23.0 / 180}},
         kLeft + 1.0 / 180,
         Language::escp_24pin},
        {"ESC ^, the ninth pin",
         esc + "^" + nul + "\x01" + nul + "\x01\x80",
         {{kLeft, kTopPin + 7.0 / 72}, {kLeft, kTopPin + 8.0 / 72}},
         kLeft + 1.0 / 60},
        {"ESC ? reassigns ESC K",
         esc + "?K\x03" + esc + "K\x01" + nul + "\x80",
         {{kLeft, kTopPin}},
         kLeft + 1.0 / 240},
        {"data that looks like commands is data",
         esc + "K\x03" + nul +
             "\x1b"
             "\x0c"
             "A",
         {{kLeft, kTopPin + 3.0 / 72},
          {kLeft, kTopPin + 4.0 / 72},
          {kLeft, kTopPin + 6.0 / 72},
          {kLeft, kTopPin + 7.0 / 72},
          {kLeft + 1.0 / 60, kTopPin + 4.0 / 72},
          {kLeft + 1.0 / 60, kTopPin + 5.0 / 72},
          {kLeft + 2.0 / 60, kTopPin + 1.0 / 72},
          {kLeft + 2.0 / 60, kTopPin + 7.0 / 72}},
         kLeft + 3.0 / 60},
    };
    for (const DotCase& c : cases) {
        // The X is printed straight after the image and marks where the head was left.
        const Document document = read(c.stream + "X", c.language);
        const Page& page = document.pages[0];
        std::vector<std::pair<double, double>> dots;
        for (const Dot& d : page.dots) dots.push_back({d.x, d.y});
        // Both lists are sorted by x and then y, so the order in which the reader stores its dots
        // does not matter.
        std::sort(dots.begin(), dots.end());
        auto expected = c.dots;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(dots.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_NEAR(dots[i].first, expected[i].first, 1e-6) << c.name << " " << i;
            EXPECT_NEAR(dots[i].second, expected[i].second, 1e-6) << c.name << " " << i;
        }
        // Must hold before back() is called, which is undefined on an empty vector.
        ASSERT_FALSE(page.cells.empty()) << c.name;
        // The last cell has to be the X itself; otherwise the position checked next would be that
        // of some data byte printed as text.
        EXPECT_EQ(page.cells.back().code, 'X') << c.name;
        EXPECT_NEAR(page.cells.back().x, c.x_after, 1e-6) << c.name;
    }
}

TEST(EscpReader, FormFeedStartsTheNextForm) {
    const Document document = read(
        "A\x0c"
        "B\x0c",
        Language::escp_9pin);
    // Two form feeds end two pages; the second one does not leave an empty third behind.
    ASSERT_EQ(document.pages.size(), 2u);
    EXPECT_EQ(document.pages[1].cells[0].code, 'B');
    // The new form starts again at the first baseline, however far down the old one the feed came.
    EXPECT_NEAR(document.pages[1].cells[0].baseline, kFirstBaseline, 1e-9);
    // A page ended by a form feed does not count as one that ran over.
    EXPECT_EQ(document.report.overflowing_pages, 0);
}

TEST(EscpReader, PageLengthSetsTheForm) {
    const std::string nul(1, '\0');
    // A zero after ESC C changes the unit: the byte that follows is then the length in inches,
    // here 0C, 12 in.
    const Document inches = read(
        "\x1b"
        "C" +
            nul +
            "\x0c"
            "A",
        Language::escp_9pin);
    EXPECT_DOUBLE_EQ(inches.pages[0].height, 12);
    // Without the zero the byte counts lines in the current spacing: 33 x 1/6 in = 5.5 in.
    const Document lines = read(
        "\x1b"
        "C\x21"
        "A",
        Language::escp_9pin);  // 33 lines of 1/6 in
    EXPECT_DOUBLE_EQ(lines.pages[0].height, 5.5);
    // With no length set by the stream the form is 11 in.
    EXPECT_DOUBLE_EQ(read("A", Language::escp_9pin).pages[0].height, 11);
}

TEST(EscpReader, LinesPastTheFormGoOnTheNextOne) {
    std::string stream;
    for (int i = 0; i < 70; ++i) stream += "L\n";  // 66 lines fit 11 in at 6 per inch
    const Document document = read(stream, Language::escp_9pin);
    ASSERT_EQ(document.pages.size(), 2u);
    // One page ran over its end. The second holds only the remaining lines and is not counted.
    EXPECT_EQ(document.report.overflowing_pages, 1);
    for (const Page& page : document.pages) {
        // Taking off 0.09 in leads from the baseline back to the line's top pin, and the 1/8 in
        // below that pin must still be on the form.
        for (const TextCell& cell : page.cells)
            EXPECT_LE(cell.baseline - 0.09 + 0.125, page.height);
    }
    // Each line prints one L, so the total shows that none was lost or printed twice at the change
    // of page.
    EXPECT_EQ(document.pages[0].cells.size() + document.pages[1].cells.size(), 70u);
}

TEST(EscpReader, CountsWhatItSkips) {
    const std::string esc = "\x1b";
    // ESC 01 is a command the reader does not know, while ESC U and ESC R are known, have their
    // parameters taken and are then passed over. The two kinds are counted apart: one unknown, two
    // ignored.
    const Document document = read(esc + "\x01" + esc + "U1" + esc +
                                       "R\x02"
                                       "A",
                                   Language::escp_9pin);
    EXPECT_EQ(document.report.unknown_commands, 1);
    EXPECT_EQ(document.report.ignored_commands, 2);
    EXPECT_FALSE(document.report.truncated);
    // The stream stops after the low byte of ESC K's column count, in the middle of a command, and
    // that is what sets the flag.
    EXPECT_TRUE(read(esc + "K\x10", Language::escp_9pin).report.truncated);
}

TEST(EscpReader, LetterQualityCommandsMeanA24PinPrinter) {
    // ESC 3 90 is half an inch on a 24-pin printer, 5/12 in on a 9-pin one.
    const Document document =
        read_printout(bytes_of("\x1b"
                               "x1"
                               "\x1b"
                               "3\x5a"
                               "A\nB"));
    // No language is given to the reader here, so the ESC x ahead of the feed command has to
    // settle which unit applies. Only the distance between the two lines tells the printers apart.
    const auto& cells = document.pages[0].cells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_NEAR(cells[1].baseline - cells[0].baseline, 0.5, 1e-9);
}

TEST(EscpReader, PaperChosenByTheUser) {
    // The paper passed in takes the place of the 11 in form that the same one-letter stream gets
    // without it.
    const Document document = read_printout(bytes_of("A"), {Language::automatic, kA4});
    EXPECT_DOUBLE_EQ(document.pages[0].width, 8.27);
    EXPECT_DOUBLE_EQ(document.pages[0].height, 11.69);
}

}  // namespace
}  // namespace qv::printout
