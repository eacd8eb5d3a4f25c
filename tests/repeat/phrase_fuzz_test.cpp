// Garbage in, no crash out: phrases of 0 to 32 arbitrary bytes, phrases built
// from the vocabulary's own words, and arbitrary repeat blocks and links. Run
// under the sanitizers, these find overruns; the checks pin the bounds every
// caller relies on.
#include <gtest/gtest.h>

#include <random>

#include "repeat/phrase_parser.h"
#include "repeat/phrase_renderer.h"
#include "repeat/phrase_windows.h"
#include "repeat/phrase_words.h"

namespace qv {
namespace {

constexpr int kRounds = 5000;
constexpr Language kLanguages[] = {Language::English, Language::French, Language::Spanish,
                                   Language::German};

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The length runs from 0 to max_length inclusive, so empty text comes up too. Bytes are drawn as
// int and then narrowed, because uniform_int_distribution is not defined for char types.
std::string random_bytes(std::mt19937& random, std::size_t max_length) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, max_length)(random), '\0');
    for (char& c : text) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    return text;
}

// A phrase of vocabulary words, numbers and separators, cut to 32 characters.
std::string random_phrase(std::mt19937& random, const RepeatVocabulary& vocabulary) {
    static constexpr std::string_view kSeparators[] = {" ", ", ", "-", " - ", ",,"};
    // 1000 is one more than a three-digit count can hold, and bi and tri are prefixes the parser
    // takes off a word.
    static constexpr std::string_view kOthers[] = {"2", "15th", "1000", "bi", "tri", "3rd", "x"};
    std::vector<std::string> pool(vocabulary.recognition.begin(), vocabulary.recognition.end());
    pool.emplace_back(vocabulary.before);
    pool.emplace_back(vocabulary.after);
    for (std::size_t i = 0; i < kOrdinalWords; ++i) pool.emplace_back(vocabulary.ordinal_word(i));
    for (const ComparedWord& connector : vocabulary.connectors) pool.emplace_back(connector.word);
    pool.insert(pool.end(), std::begin(kOthers), std::end(kOthers));

    std::string phrase;
    const int words = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < words; ++i) {
        // The 4 is the last index of kSeparators and has to follow its size.
        if (i) phrase += kSeparators[std::uniform_int_distribution<std::size_t>(0, 4)(random)];
        phrase += pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
    }
    // The cut can fall inside a word, so fragments of vocabulary words are parsed too.
    return phrase.substr(0, 32);
}

// The answer depends on the number alone, since the generator is seeded with it. Multiples of
// three, 0 included, act as missing events, and a text can be longer than a 32-character phrase.
const EventLookup& random_events() {
    static const EventLookup lookup = [](std::int32_t number) -> std::optional<std::string> {
        if (number % 3 == 0) return std::nullopt;
        std::mt19937 random(static_cast<std::uint32_t>(number));
        return random_bytes(random, 40);
    };
    return lookup;
}

// A failed ASSERT leaves only this function, so the caller's loop goes on with the next phrase.
void check_parse(std::string_view phrase, const RepeatVocabulary& vocabulary,
                 std::mt19937& random) {
    const PhraseWords split = split_phrase(phrase);
    ASSERT_GE(split.words.size(), 1u);
    ASSERT_LE(split.words.size(), kMaxPhraseWords);
    for (const std::string& word : split.words) ASSERT_LE(word.size(), kMaxWordLength);

    // Every draw advances the shared generator, so adding or removing one changes all later
    // phrases of the test.
    const std::string previous_text = random_bytes(random, 32);
    const PreviousPhrase previous{previous_text, std::int32_t(random())};
    ParsedPhrase parsed = parse_phrase(phrase, vocabulary, previous);
    if (parsed.outcome == ParseOutcome::UnknownWord) {
        ASSERT_FALSE(parsed.unknown_word.empty());
        ASSERT_LE(parsed.unknown_word.size(), kMaxWordLength);
        // The result is dropped; the call only has to survive an arbitrary word.
        acceptable_words_window(parsed.unknown_word, vocabulary);
        return;
    }
    if (parsed.outcome == ParseOutcome::NumberTooLarge) return;
    // A phrase that asked for an event becomes complete here, so ok() must hold for whatever gets
    // this far.
    parsed = with_chosen_event(parsed, std::int32_t(random()));
    ASSERT_TRUE(parsed.ok());
    // Without a before or after word, neither the chosen number nor the previous link may get into
    // the result.
    if (parsed.before_after == BeforeAfter::None) {
        ASSERT_EQ(parsed.link, 0);
    }
    // This covers the count and the first two ordinal characters. The last one is checked
    // separately because it may be l for "last", as in "5h00000l".
    for (std::size_t i = RepeatBlock::kCount; i < RepeatBlock::kOrdinal + 2; ++i)
        ASSERT_TRUE(is_digit(parsed.codes[i])) << phrase;
    ASSERT_TRUE(is_digit(parsed.codes[7]) || parsed.codes[7] == 'l') << phrase;

    RepeatBlock block = RepeatBlock::neutral();
    store_codes(parsed.codes, block);
    ASSERT_LE(render_phrase(block, parsed.link, vocabulary, random_events()).text.size(),
              kMaxRenderedPhrase);
    too_many_entries_text(phrase);
}

TEST(PhraseFuzz, ArbitraryBytesParse) {
    std::mt19937 random(20240601);
    for (const Language language : kLanguages) {
        const RepeatVocabulary vocabulary = repeat_vocabulary(language);
        for (int round = 0; round < kRounds; ++round)
            check_parse(random_bytes(random, 32), vocabulary, random);
    }
}

TEST(PhraseFuzz, VocabularyWordsParse) {
    std::mt19937 random(77);
    for (const Language language : kLanguages) {
        const RepeatVocabulary vocabulary = repeat_vocabulary(language);
        for (int round = 0; round < kRounds; ++round)
            check_parse(random_phrase(random, vocabulary), vocabulary, random);
    }
}

TEST(PhraseFuzz, ArbitraryBlocksRender) {
    std::mt19937 random(4711);
    // 0 is no link, 3 and -3 are events the lookup does not have, and INT32_MIN cannot be negated
    // in 32 bits.
    const std::int32_t special_links[] = {0, kEasterLink, -kEasterLink, INT32_MIN, INT32_MAX,
                                          3, -3};
    for (const Language language : kLanguages) {
        const RepeatVocabulary vocabulary = repeat_vocabulary(language);
        for (int round = 0; round < kRounds; ++round) {
            RepeatBlock block;
            for (std::uint8_t& byte : block.bytes()) byte = static_cast<std::uint8_t>(random());
            // Odd rounds take a random link, even rounds one from the table. Since 2 and 7 share
            // no factor, the even rounds still reach all seven entries; the 7 must match the
            // table's size.
            const std::int32_t link = round % 2 ? std::int32_t(random()) : special_links[round % 7];
            const RenderedPhrase rendered = render_phrase(block, link, vocabulary, random_events());
            ASSERT_LE(rendered.text.size(), kMaxRenderedPhrase);
        }
    }
}

}  // namespace
}  // namespace qv
