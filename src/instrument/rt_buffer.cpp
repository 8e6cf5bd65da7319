#include "instrument/rt_buffer.h"

#include <stdexcept>

namespace tarvik {

RTBuffer::RTBuffer(std::size_t record_length) : length_(record_length) {
    if (record_length < 3)
        throw std::invalid_argument("A record needs at least three bytes.");
    data_.resize(kRecordsHeld * record_length);
}

void RTBuffer::Compact() {
    // Fewer than L bytes are unscanned here, so at least nine records' room opens up.
    const std::size_t left = write_ - scan_;
    std::memmove(data_.data(), data_.data() + scan_, left);
    if (sumValid_ && sumAt_ >= scan_)
        sumAt_ -= scan_;
    else
        sumValid_ = false;
    scan_ = 0;
    write_ = left;
}

}  // namespace tarvik
