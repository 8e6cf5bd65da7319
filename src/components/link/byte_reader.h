#pragma once
// The byte reader of a port: what the collection worker reads real-time data through.
#include <cstddef>
#include <cstdint>

namespace tarvik {

class IByteReader {
  public:
    virtual ~IByteReader() = default;
    // Bytes waiting now. Throws ComponentError when the line is gone (hung up, closed).
    virtual std::size_t Available() = 0;
    // Reads at most max bytes of those waiting, never waiting for more; returns the count.
    // Throws ComponentError when the line is gone.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t max) = 0;
};

// Sees every byte handed out by a byte reader (the recorder's capture hangs on it).
class IByteTap {
  public:
    virtual ~IByteTap() = default;
    virtual void Received(const std::uint8_t* bytes, std::size_t count) = 0;
};

}  // namespace tarvik
