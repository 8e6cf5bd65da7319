// Feeds arbitrary bytes, in arbitrary pieces, to the record framer: it must never read or write
// outside its buffer, and every record it reports must carry a good sync byte and checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "instrument/rt_buffer.h"
#include "instrument/sample_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t length = 3 + (data[0] | (data[1] << 8)) % 600;
    data += 2;
    size -= 2;
    tarvik::RTBuffer buffer(length);
    std::size_t piece = 1 + (size % 37);
    while (size > 0) {
        auto space = buffer.FreeSpace();
        if (space.empty())
            std::abort();
        const std::size_t n = piece < size ? (piece < space.size() ? piece : space.size())
                                           : (size < space.size() ? size : space.size());
        for (std::size_t i = 0; i < n; ++i)
            space[i] = data[i];
        buffer.Commit(n, [&](const std::uint8_t* r) {
            const unsigned sent = r[length - 2] | (r[length - 1] << 8);
            if (r[0] != tarvik::kRecordLeadByte ||
                tarvik::InstrumentChecksum(r, length - 2) != sent)
                std::abort();
        });
        data += n;
        size -= n;
        piece = piece * 7 % 61 + 1;
    }
    return 0;
}
