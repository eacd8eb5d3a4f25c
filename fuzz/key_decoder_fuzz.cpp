// The key decoder: terminal bytes fed in chunks of any size, with time-outs
// between them, never harm it, and a time-out always ends what is pending.
//
// Input: a length byte, then that many bytes fed at once; a length byte of 0
// is a time-out instead. Repeated to the end.
#include <cstdlib>
#include <string_view>

#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::platform::KeyDecoder decoder;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = data[at++] % 16;
        if (length == 0) {
            decoder.timeout();
            if (decoder.pending()) std::abort();
            continue;
        }
        const std::size_t fed = std::min(length, size - at);
        decoder.feed({reinterpret_cast<const char*>(data + at), fed});
        at += fed;
    }
    decoder.timeout();
    if (decoder.pending()) std::abort();
    return 0;
}
