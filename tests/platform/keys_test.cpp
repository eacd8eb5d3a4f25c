/*
 * Feeds raw terminal bytes to KeyDecoder and compares the Key and Click values that come out. The
 * decoder keeps an unfinished sequence between calls of feed, and timeout hands over what it still
 * holds, so the order is feed first and timeout last. Table rows cover function and cursor keys,
 * control characters, UTF-8 text turned into code page 437 bytes, and mouse reports. A character
 * without such a byte gives no input but raises a count that take_unheld returns and clears.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <random>

namespace qv::platform {
namespace {

// Treats the bytes as all there is to read. A lone ESC may be the start of a longer sequence, so
// what timeout gives is appended after the inputs of feed, which keeps the order of typing.
std::vector<Input> decode_all(std::string_view bytes) {
    KeyDecoder decoder;
    auto out = decoder.feed(bytes);
    const auto rest = decoder.timeout();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
    // A Key pairs a character with a scan code, and one of the two is 0 in each row. A second
    // parameter of 5 stands for Ctrl and 2 for Shift: \x1b[15;5~ is F5 with Ctrl, hence kCtrlF1 +
    // 4.
    const struct {
        const char* bytes;
        Key key;
    } table[] = {
        {"\x1bOP", {0, scan::kF1}},
        {"\x1b[11~", {0, scan::kF1}},
        {"\x1bOS", {0, scan::kF4}},
        {"\x1b[15~", {0, scan::kF5}},
        {"\x1b[17~", {0, scan::kF6}},
        {"\x1b[21~", {0, scan::kF10}},
        {"\x1b[[A", {0, scan::kF1}},
        {"\x1b[A", {0, scan::kUp}},
        {"\x1bOB", {0, scan::kDown}},
        {"\x1b[C", {0, scan::kRight}},
        {"\x1b[D", {0, scan::kLeft}},
        {"\x1b[H", {0, scan::kHome}},
        {"\x1b[1~", {0, scan::kHome}},
        {"\x1b[F", {0, scan::kEnd}},
        {"\x1b[4~", {0, scan::kEnd}},
        {"\x1b[5~", {0, scan::kPgUp}},
        {"\x1b[6~", {0, scan::kPgDn}},
        {"\x1b[2~", {0, scan::kIns}},
        {"\x1b[3~", {0, scan::kDel}},
        {"\x1b[Z", {0, scan::kShiftTab}},
        {"\x1b[1;5H", {0, scan::kCtrlHome}},
        {"\x1b[1;5F", {0, scan::kCtrlEnd}},
        {"\x1b[5;5~", {0, scan::kCtrlPgUp}},
        {"\x1b[6;5~", {0, scan::kCtrlPgDn}},
        {"\x1b[2;5~", {0, scan::kCtrlIns}},
        {"\x1b[1;5D", {0, scan::kCtrlLeft}},
        {"\x1b[1;2P", {0, scan::kShiftF1}},
        {"\x1b[15;5~", {0, scan::kCtrlF1 + 4}},
        {"\r", {ch::kEnter, 0}},
        {"\n", {ch::kEnter, 0}},
        {"\x7f", {ch::kBackspace, 0}},
        {"\t", {ch::kTab, 0}},
        {"\x05", {ch::kCtrlE, 0}},
        {"\x0e", {ch::kCtrlN, 0}},
        {"\x1b", {ch::kEsc, 0}},
        {"\xc3\xa9", {0x82, 0}},  // é
    };
    for (const auto& row : table) {
        const auto inputs = decode_all(row.bytes);
        // The message leaves out the first byte, so a failing row prints no raw ESC to the
        // terminal.
        ASSERT_EQ(inputs.size(), 1u) << row.bytes + 1;
        EXPECT_EQ(std::get<Key>(inputs[0]), row.key) << row.bytes + 1;
    }
}

TEST(KeyDecoder, SplitSequencesWaitForTheirEnd) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b[").empty());
    EXPECT_TRUE(decoder.pending());
    const auto inputs = decoder.feed("6~a");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(std::get<Key>(inputs[0]), (Key{0, scan::kPgDn}));
    EXPECT_EQ(std::get<Key>(inputs[1]), (Key{'a', 0}));
    EXPECT_FALSE(decoder.pending());
}

// Characters code page 437 holds become their byte; the others give no key
// and are counted, for the bell.
TEST(KeyDecoder, CharactersCodePage437CannotHoldAreCountedNotTyped) {
    // The £ literal is split because a hex escape takes in every hex digit after it: \xa35 would
    // be one escape. The count is of characters, not bytes, so the six bytes of two CJK characters
    // give 2.
    const struct {
        std::string_view bytes;
        std::vector<std::uint8_t> keys;
        int unheld;
    } table[] = {
        {"Pay 50\xe2\x82\xac", {'P', 'a', 'y', ' ', '5', '0'}, 1},  // the euro sign
        {"\xc2\xa3"
         "5",
         {0x9c, '5'},
         0},                                                      // £5
        {"\xf0\x9f\x8e\x82!", {'!'}, 1},                          // an emoji
        {"\xe6\x97\xa5\xe6\x9c\xac", {}, 2},                      // two CJK characters
        {"\xc3\xbc\xce\xb1\xe2\x94\x80", {0x81, 0xe0, 0xc4}, 0},  // ü, alpha, a line
    };
    for (const auto& row : table) {
        KeyDecoder decoder;
        std::vector<std::uint8_t> keys;
        for (const Input& input : decoder.feed(row.bytes)) keys.push_back(std::get<Key>(input).ch);
        EXPECT_EQ(keys, row.keys) << row.bytes;
        EXPECT_EQ(decoder.take_unheld(), row.unheld) << row.bytes;
        EXPECT_EQ(decoder.take_unheld(), 0) << row.bytes;
    }
    // A character split between two reads counts once it is whole.
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\xe2\x82").empty());
    EXPECT_EQ(decoder.take_unheld(), 0);
    EXPECT_TRUE(decoder.feed("\xac").empty());
    EXPECT_EQ(decoder.take_unheld(), 1);
}

TEST(KeyDecoder, EscFollowedByALetterIsTwoKeys) {
    const auto inputs = decode_all("\x1bq");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(std::get<Key>(inputs[0]).ch, ch::kEsc);
    EXPECT_EQ(std::get<Key>(inputs[1]).ch, 'q');
}

TEST(KeyDecoder, MousePressesAreClicksReleasesAreNot) {
    // A report holds button, column and row, counted from 1, while Click holds the row first and
    // counts from 0: 12;6 becomes Click{5, 11}. A final m is a release; buttons 64 (wheel) and 32
    // (motion) give nothing.
    auto inputs = decode_all("\x1b[<0;12;6M\x1b[<0;12;6m\x1b[<2;1;1M\x1b[<64;5;5M\x1b[<32;5;5M");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(std::get<Click>(inputs[0]), (Click{5, 11}));
    EXPECT_EQ(std::get<Click>(inputs[1]), (Click{0, 0}));
    // X10 adds 32 to each value: a space is button 0, '!' (33) is column or row 1, and '#' (35) is
    // 3, a release.
    inputs = decode_all("\x1b[M !!\x1b[M#!!");  // X10: press at 1,1 then a release
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(std::get<Click>(inputs[0]), (Click{0, 0}));
}

TEST(KeyDecoder, MouseCoordinatesOfAnySizeStayNumbers) {
    // Coordinates too large for an int are held at 99998 and still give a click, but a button
    // number that large gives none.
    const struct {
        const char* bytes;
        std::vector<Input> inputs;
    } table[] = {
        {"\x1b[<0;2147483648;5M", {Click{4, 99998}}},
        {"\x1b[<0;5;99999999999999999999M", {Click{99998, 4}}},
        {"\x1b[<2147483648;5;5M", {}},  // no button of a press
        {"\x1b[<0;0;7M", {}},           // before the first column
        {"\x1b[<0;7;0M", {}},
    };
    for (const auto& row : table) EXPECT_EQ(decode_all(row.bytes), row.inputs) << row.bytes + 1;
}

TEST(KeyDecoder, GarbageNeverCrashes) {
    // The fixed seed repeats the same bytes in each run, so a crash can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 24, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() % 4 ? "\x1b[;O<M0159~A"[random() % 12] : random() % 256);
        decode_all(bytes);
    }
}

}  // namespace
}  // namespace qv::platform
