// Terminal input in pieces of any size: the decoder holds what is unfinished and always comes to
// an end, whatever the bytes; cut into raw keys, the bytes come back whole and in order.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host/keydecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexta::KeyDecoder decoder;
    std::vector<vexta::InputEvent> events;
    size_t at = 0;
    while (at < size) {
        size_t piece = std::min<size_t>(size - at, data[at] % 17 + 1);
        decoder.feed(std::span<const uint8_t>(data + at, piece), events);
        if (data[at] & 0x80) decoder.expire(events);
        at += piece;
    }
    decoder.expire(events);
    if (decoder.pending()) __builtin_trap();

    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t joined = 0;
    for (const vexta::KeyDecoder::RawKey& key : vexta::KeyDecoder::splitKeys(bytes)) {
        if (key.bytes.empty() || key.bytes.data() != bytes.data() + joined) __builtin_trap();
        joined += key.bytes.size();
    }
    if (joined != size) __builtin_trap();
    return 0;
}
