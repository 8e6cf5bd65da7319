// Quantities of COrvSystem derived from its trees: limits, matrix, range texts, record length.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/text_format.h"
#include "instrument/orv_frequency_table.h"
#include "instrument/orv_structures.h"
#include "instrument/orv_system.h"

namespace tarvik {

std::string_view COrvSystem::FrequencyLabel() const {
    return OrvFrequencyLabel(SystemFreq());
}

// Pulse-coherent mode takes its limits from the frequency table alone and ignores those the
// instrument stored.
OrvCellSizeLimitsMm COrvSystem::CellSizeLimitsMm() const {
    const OrvFrequencyLimits f = OrvFrequencyLimitsOf(SystemFreq());
    if (IsPulseCoherent()) {
        return {static_cast<std::int32_t>(std::lround(f.pcMinCellSizeM * 1000.0)),
                static_cast<std::int32_t>(std::lround(f.pcMaxCellSizeM * 1000.0))};
    }
    // Negative means the instrument gave no limit: the frequency's default stands in.
    auto limit = [](double storedCm, double defaultM) {
        // Stored limits are in cm and the defaults in metres. A stored 12.34 cm becomes 123.4 and
        // is cut to 123 mm; a stored 0 counts as a real limit.
        const double mm = storedCm < 0.0 ? defaultM * 1000.0 : storedCm * 10.0;
        return static_cast<std::int32_t>(std::trunc(mm));
    };
    return {limit(MinCellSizeInCm(), f.defaultMinCellSizeM),
            limit(MaxCellSizeInCm(), f.defaultMaxCellSizeM)};
}

OrvRangeLimitsM COrvSystem::RangeLimitsM() const {
    const OrvFrequencyLimits f = OrvFrequencyLimitsOf(SystemFreq());
    // Pulse-coherent mode has a single range, so both members carry it.
    if (IsPulseCoherent())
        return {f.pcMaxRangeM, f.pcMaxRangeM};
    return {f.maxRangeM, f.absoluteMaxRangeM};
}

// The upper limit leaves room for one smallest cell within the maximum range: with 10 m and 200 mm
// it is 1000 - 20 = 980 cm.
OrvBlankingLimitsCm COrvSystem::BlankingLimitsCm() const {
    return {static_cast<double>(MinBlankLengthInCm()),
            100.0 * RangeLimitsM().max - 0.1 * CellSizeLimitsMm().min};
}

// A stored 25 is 2.5 cm in pulse-coherent mode and 25 cm otherwise.
double COrvSystem::CellSizeCm() const {
    const double size = CellSizeInCm();
    return IsPulseCoherent() ? size * 0.1 : size;
}

std::vector<double> COrvSystem::TransformationMatrix() const {
    const std::size_t n = NumberOfBeams();
    std::vector<double> m(n * n, 0.0);
    const Collection* xform = nullptr;
    // Has and IsNode are checked before At, so a missing or plain-valued entry leaves the matrix
    // zero.
    if (system_->Has(kOrvConfNode) && system_->IsNode(kOrvConfNode)) {
        const auto conf = system_->At(kOrvConfNode);
        if (conf->Has("XformMat") && conf->IsNode("XformMat"))
            xform = conf->At("XformMat").get();
    }
    if (xform) {
        // Only the values present count; a short node leaves the rest 0.
        const std::size_t have = std::min(m.size(), static_cast<std::size_t>(xform->Count()));
        for (std::size_t i = 0; i < have; ++i) {
            // Stored elements are integers in units of 1/1024, so 4096 stands for 4.0.
            m[i] = xform->GetItemValue(static_cast<int>(i), Variant(0)).ToDouble() / 1024.0;
        }
    }
    // Orientation 0 reverses the sign of the second and third rows. The test on n keeps row index
    // 2 inside the matrix.
    if (SensorOrientation() == 0 && n > 2) {
        for (std::size_t row = 1; row <= 2; ++row) {
            for (std::size_t col = 0; col < n; ++col)
                m[row * n + col] = -m[row * n + col];
        }
    }
    return m;
}

std::string COrvSystem::RangeText() const {
    const double s = CellSizeCm();
    const double b = BlankingDistanceInCm();
    const double n = NumberOfCells();
    // Cells of 50 cm, blanking of 10 cm and 10 cells give 25 + 10 = 35 cm, then 35 + 500 = 535 cm,
    // printed as 0.35 m and 5.35 m.
    const double first = (0.5 * s + b) * 0.01;
    const double last = (0.5 * s + b + n * s) * 0.01;
    if (IsMetric())
        return Format(" %.2f m to %.2f m", first, last);
    return Format(" %.2f ft to %.2f ft", first * kFeetPerMetre, last * kFeetPerMetre);
}

std::string COrvSystem::ProfilingRangeText() const {
    const std::int32_t n = NumberOfCells();
    const double size = CellSizeInCm();
    const double blank = BlankingDistanceInCm();
    if (IsMetric()) {
        return Format("%s (%d x %.2f m Cells, Blanking distance = %.2f m)", RangeText(), n,
                      size * 0.01, blank * 0.01);
    }
    return Format("%s (%d x %.2f ft Cells, Blanking distance = %.2f ft)", RangeText(), n,
                  size * 0.0328084, blank * 0.0328084);
}

// Must stay in step with RecordConfiguration::RecordSize, which adds up the same blocks. With 3
// beams, 20 cells, bottom track 1 and no other sensors, it is 80 + 18 + 240 + 2 = 340 bytes.
std::uint32_t COrvSystem::RealtimeRecordLength() const {
    const std::uint8_t bottomTrack = BottomTrack();
    std::uint32_t length = (IsPulseCoherent() || bottomTrack == 2) ? 116 : 80;
    if (bottomTrack != 0)
        length += 18;
    if (SystemAs<std::uint8_t>(kOrvConfNode, "CtdSensorInstalled", 0) != 0)
        length += 16;
    if (SystemAs<std::uint8_t>(kOrvOptionsNode, "GpsDataPresent", 0) != 0)
        length += 48;
    if (SystemAs<std::uint8_t>(kOrvConfNode, "ExtSensorInstalled", 0) != 0)
        length += 8;
    const auto cells = static_cast<std::uint64_t>(std::max(NumberOfCells(), 0));
    // The sum is formed in 64 bits, so a huge cell count stops at UINT32_MAX instead of wrapping.
    const std::uint64_t total = length + 4 * cells * NumberOfBeams() + 2;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX));
}

}  // namespace tarvik
