/*
 * Turns a SampleRecord into wire bytes and checks received bytes against the same checksum. The
 * encoder starts from a zero-filled buffer of the configured size, moves one offset past each
 * block that is present, and writes the checksum last because it covers all the bytes before it.
 * The order and sizes of the blocks must agree with what RecordSize counts, or later values land
 * at the wrong offsets.
 */
#include "instrument/sample_record.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {

// The low byte goes first: 2024, or 0x07E8, is stored as E8 07.
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Falls back to `none` outside the jagged array, which is how short or absent beams are padded. A
// negative index becomes a huge size_t and fails the same test.
template <class T>
T Cell(const std::vector<std::vector<T>>& a, int beam, int cell, T none) {
    const auto b = static_cast<std::size_t>(beam);
    const auto c = static_cast<std::size_t>(cell);
    if (b >= a.size() || c >= a[b].size())
        return none;
    return a[b][c];
}

}  // namespace

// Summing in 32 bits and cutting to 16 at the end equals wrapping at each step. No bytes give the
// seed 0xA596; the single byte 0xA5 gives 0xA63B.
std::uint16_t InstrumentChecksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t sum = kChecksumSeed;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::vector<std::uint8_t> EncodeSampleRecord(const SampleRecord& r,
                                             const RecordConfiguration& config) {
    namespace L = record_layout;
    const std::size_t size = config.RecordSize();
    // A size with no room for the header and checksum yields an empty vector, which keeps the
    // fixed header writes inside the buffer.
    if (size < L::kHeaderSize + 2)
        return {};
    std::vector<std::uint8_t> out(size, 0);
    std::uint8_t* h = out.data();
    // The raw header goes in first so the named fields overwrite it; bytes without a named field
    // keep the raw value.
    std::memcpy(h, r.header.data(), L::kHeaderSize);
    h[0] = kRecordLeadByte;
    Put32(h + L::kStatusWord, r.statusWord);
    Put16(h + L::kYear, static_cast<std::uint16_t>(r.year));
    h[L::kDay] = static_cast<std::uint8_t>(r.day);
    h[L::kMonth] = static_cast<std::uint8_t>(r.month);
    h[L::kMinute] = static_cast<std::uint8_t>(r.minute);
    h[L::kHour] = static_cast<std::uint8_t>(r.hour);
    h[L::kSecond] = static_cast<std::uint8_t>(r.second);
    Put16(h + L::kScaledWord, r.scaledWord);
    Put16(h + L::kHeading, static_cast<std::uint16_t>(r.heading));
    Put16(h + L::kPitch, static_cast<std::uint16_t>(r.pitch));
    Put16(h + L::kRoll, static_cast<std::uint16_t>(r.roll));
    Put16(h + L::kTemperature, static_cast<std::uint16_t>(r.temperature));
    Put16(h + L::kPressure, r.pressure);
    h[L::kCoherentByte] = r.coherentByte;
    std::memcpy(h + L::kNoise, r.noise.data(), 4);
    h[L::kVoltage] = r.voltage;

    std::size_t at = L::kHeaderSize;
    if (config.ShallowWaterPresent()) {
        std::uint8_t* p = h + at;
        std::memcpy(p, r.shallowWater.data(), L::kShallowWaterSize);
        for (int b = 0; b < 4; ++b) {
            Put16(p + L::kSwVelocity + 2 * b, static_cast<std::uint16_t>(r.swVelocity[b]));
            p[L::kSwQuality + b] = r.swQuality[b];
        }
        at += L::kShallowWaterSize;
    }
    if (config.HasBottomTrack()) {
        std::uint8_t* p = h + at;
        // Version 87 puts the status in byte 0 and the other value in byte 1; from 88 on the
        // status is in byte 1.
        const bool swapped = config.softwareVersion < L::kFirmwareWithoutSwap;
        p[swapped ? 1 : 0] = r.btFirstByte;
        p[swapped ? 0 : 1] = r.btStatus;
        for (int b = 0; b < 4; ++b) {
            Put16(p + L::kBtDepth + 2 * b, r.btDepth[b]);
            Put16(p + L::kBtVelocity + 2 * b, static_cast<std::uint16_t>(r.btVelocity[b]));
        }
        at += L::kBottomTrackSize;
    }
    if (config.ctdSensor) {
        for (int i = 0; i < 4; ++i)
            Put32(h + at + 4 * i, static_cast<std::uint32_t>(r.sensor[i]));
        at += L::kSensorSize;
    }
    if (config.gpsData) {
        std::memcpy(h + at, r.position.data(), L::kPositionSize);
        at += L::kPositionSize;
    }
    if (config.extSensor) {
        std::memcpy(h + at, r.external.data(), L::kExternalSize);
        at += L::kExternalSize;
    }
    const int beams = std::max(config.beams, 0);
    const int cells = std::max(config.cells, 0);
    // Cells run fastest: with 2 beams of 3 cells, beam 1 cell 2 is value 5, ten bytes into the
    // block.
    for (int b = 0; b < beams; ++b) {
        for (int c = 0; c < cells; ++c, at += 2) {
            Put16(h + at, static_cast<std::uint16_t>(Cell(r.velocity, b, c, kMissingRaw)));
        }
    }
    for (int b = 0; b < beams; ++b) {
        for (int c = 0; c < cells; ++c)
            h[at++] = Cell<std::uint8_t>(r.stdError, b, c, 0);
    }
    for (int b = 0; b < beams; ++b) {
        for (int c = 0; c < cells; ++c)
            h[at++] = Cell<std::uint8_t>(r.amplitude, b, c, 0);
    }
    Put16(h + size - 2, InstrumentChecksum(h, size - 2));
    return out;
}

bool IsValidRecord(const std::uint8_t* bytes, std::size_t size, const RecordConfiguration& config) {
    const std::size_t length = config.RecordSize();
    // Lengths below 3 are refused first, so length - 2 cannot wrap and at least one byte precedes
    // the checksum.
    if (length < 3 || size != length || bytes == nullptr || bytes[0] != kRecordLeadByte)
        return false;
    const std::uint16_t stored =
        static_cast<std::uint16_t>(bytes[length - 2] | (bytes[length - 1] << 8));
    return stored == InstrumentChecksum(bytes, length - 2);
}

}  // namespace tarvik
