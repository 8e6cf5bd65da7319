/*
 * Judges one record in stages: length first, then header, then optional blocks and water
 * velocities, stopping at the first value out of range. Start must supply the configuration and
 * range limit beforehand, because Accept finds each block by walking an offset through the sizes
 * that configuration implies. Standard errors, amplitudes and the sensor, position and external
 * blocks are not judged.
 */
#include "instrument/record_plausibility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "instrument/orv_frequency_table.h"
#include "instrument/sample_record.h"

namespace tarvik {

namespace {

namespace L = record_layout;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads the two bytes as two's complement: 7C FC is 0xFC7C, 64636 unsigned, and gives -900.
std::int16_t S16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(U16(p));
}

bool Within(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// std::abs works on int here, so -32768 becomes 32768 and is refused instead of overflowing.
bool VelocityOk(std::int16_t v) {
    return v == kMissingRaw || std::abs(v) <= kMaxPlausibleVelocityMm;
}

// The attitude and water temperature of the header.
bool HeaderOk(const std::uint8_t* h) {
    return Within(S16(h + L::kHeading), 0, 3600) && Within(S16(h + L::kPitch), -900, 900) &&
           Within(S16(h + L::kRoll), -900, 900) && Within(S16(h + L::kTemperature), -1000, 5000);
}

}  // namespace

void RecordPlausibility::Start(const RecordConfiguration& config, int frequencyCode) {
    config_ = config;
    max_range_cm_ = static_cast<int>(
        std::lround(OrvFrequencyLimitsOf(frequencyCode).absoluteMaxRangeM * 100.0));
}

bool RecordPlausibility::Accept(std::span<const std::uint8_t> record) const {
    if (record.size() != config_.RecordSize() || record.size() < L::kHeaderSize + 2)
        return false;
    const std::uint8_t* r = record.data();
    if (!HeaderOk(r))
        return false;
    std::size_t at = L::kHeaderSize;
    if (config_.ShallowWaterPresent()) {
        for (int b = 0; b < 4; ++b) {
            const std::int16_t v = S16(r + at + L::kSwVelocity + 2 * b);
            if (v < -kMaxPlausibleVelocityMm)  // from 9999 up: none
                return false;
        }
        at += L::kShallowWaterSize;
    }
    if (config_.HasBottomTrack()) {
        const std::uint8_t* bt = r + at;
        for (int b = 0; b < 4; ++b) {
            // Start rounded the limit to whole centimetres: 40.0 m gives 4000, so a depth of 4001
            // is refused.
            if (max_range_cm_ > 0 && U16(bt + L::kBtDepth + 2 * b) > max_range_cm_)
                return false;
            if (!VelocityOk(S16(bt + L::kBtVelocity + 2 * b)))
                return false;
        }
        at += L::kBottomTrackSize;
    }
    // These blocks are skipped unjudged, but their sizes must still be added or the velocity loop
    // would start inside them.
    at += (config_.ctdSensor ? L::kSensorSize : 0) + (config_.gpsData ? L::kPositionSize : 0) +
          (config_.extSensor ? L::kExternalSize : 0);
    const auto values =
        static_cast<std::size_t>(std::max(config_.beams, 0) * std::max(config_.cells, 0));
    for (std::size_t i = 0; i < values; ++i) {
        if (!VelocityOk(S16(r + at + 2 * i)))
            return false;
    }
    return true;
}

}  // namespace tarvik
