// libFuzzer entry for the repeat phrase parser and renderer. The first byte
// picks the language and the previous link; the rest is the phrase, and the
// same bytes, read as a repeat block and a link, are rendered.
#include "repeat/phrase_parser.h"
#include "repeat/phrase_renderer.h"
#include "repeat/phrase_windows.h"

#include <cstdlib>
#include <cstring>

namespace {

const qv::RepeatVocabulary& vocabulary(std::uint8_t selector) {
    static const qv::RepeatVocabulary all[] = {
        qv::repeat_vocabulary(qv::Language::English), qv::repeat_vocabulary(qv::Language::French),
        qv::repeat_vocabulary(qv::Language::Spanish), qv::repeat_vocabulary(qv::Language::German)};
    return all[selector % 4];
}

std::optional<std::string> find_event(std::int32_t number) {
    if (number % 2) return std::nullopt;
    return std::string(static_cast<std::size_t>(number % 50), 'x');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const qv::RepeatVocabulary& words = vocabulary(data[0]);
    const std::string_view phrase(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::int32_t previous_link = (data[0] >> 2) % 3 == 0 ? 0 : 12;
    qv::ParsedPhrase parsed = qv::parse_phrase(phrase, words, {phrase.substr(0, size / 2), previous_link});
    if (parsed.outcome == qv::ParseOutcome::UnknownWord)
        qv::acceptable_words_window(parsed.unknown_word, words);
    parsed = qv::with_chosen_event(parsed, 14);

    qv::RepeatBlock block = qv::RepeatBlock::neutral();
    if (parsed.ok()) qv::store_codes(parsed.codes, block);
    std::memcpy(block.bytes().data(), phrase.data(), std::min(phrase.size(), qv::RepeatBlock::kSize));
    std::int32_t link = 0;
    if (size >= 1 + qv::RepeatBlock::kSize + 4) std::memcpy(&link, data + 1 + qv::RepeatBlock::kSize, 4);
    if (qv::render_phrase(block, link, words, find_event).text.size() > qv::kMaxRenderedPhrase) std::abort();
    return 0;
}
