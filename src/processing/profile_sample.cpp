/*
 * Turns a received record into the fixed 320-byte sample and writes samples into the raw profile
 * and cell tables. DecodeRecord walks the record with one running offset and copies each
 * configured block to its fixed place, so readers of the sample need no configuration to locate a
 * block. The station inputs share those bytes but are not filled by DecodeRecord: SetInputs has to
 * store them before ConvertSample reads them back. ConvertSample scales the raw integers, marks
 * absent values through the mask and touches the cell table only for samples that carry cells.
 */
#include "processing/profile_sample.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "components/dates.h"
#include "instrument/sample_record.h"

namespace tarvik {

namespace L = sample_layout;

namespace {

// Low byte first, whatever the host's byte order or the alignment of p: the bytes 0x34, 0x12 give
// 0x1234.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::int16_t S16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(U16(p));
}
std::int32_t S32(const std::uint8_t* p) {
    // Assembled unsigned, because shifting the top byte into the sign bit of a signed integer is
    // best avoided; the cast at the end restores the sign.
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}
void PutFloat(std::uint8_t* p, float f) {
    const auto v = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Does nothing when the table lacks the column or the row, so ConvertSample can name its fields
// without testing which of them a table has.
void Set(CColumnTable& t, std::string_view field, int column, std::size_t row, double value,
         std::uint8_t mask = kMaskValid) {
    if (DoubleArray* c = t.Column(field, column); c && row < c->Count())
        c->Set(row, value, mask);
}

void SetMissing(CColumnTable& t, std::string_view field, int column, std::size_t row) {
    Set(t, field, column, row, kMissingValue, kMaskMissing);
}

}  // namespace

StationInputs ProfileSample::Inputs() const {
    return StationInputs::ReadFrom(bytes.data() + L::kStationInputs);
}

void ProfileSample::SetInputs(const StationInputs& inputs) {
    inputs.WriteTo(bytes.data() + L::kStationInputs);
}

void RearrangeHeader(const std::uint8_t* r, bool pulseCoherent, std::uint8_t* s) {
    // The two zero bytes put in after byte 14 shift what follows by 2: the year at record byte 18
    // lands at sample byte 20, which is kDate. The copies use memcpy, so the two buffers must not
    // overlap.
    std::memcpy(s, r, 14);
    s[14] = 0;
    s[15] = 0;
    std::memcpy(s + 16, r + 14, 22);
    std::uint16_t word = U16(r + 36);
    // The product is kept in 16 bits, so the scaling holds for words up to 6553.
    if (pulseCoherent)
        word = static_cast<std::uint16_t>(word * 10);
    s[38] = static_cast<std::uint8_t>(word & 0xFF);
    s[39] = static_cast<std::uint8_t>(word >> 8);
    std::memcpy(s + 40, r + 38, 12);
    std::memcpy(s + 52, r + 50, 8);
    s[60] = pulseCoherent ? r[58] : 0;
    s[61] = r[59];
    std::memcpy(s + 62, r + 60, 20);
}

ProfileSample DecodeRecord(const std::uint8_t* record, const RecordConfiguration& config) {
    namespace R = record_layout;
    ProfileSample s;
    std::uint8_t* b = s.bytes.data();
    RearrangeHeader(record, config.pcMode != 0, b);
    // Blocks follow each other without gaps and only when configured. Each branch must therefore
    // advance by its block's size, in this order, or all later blocks and the cells are read from
    // the wrong place. A skipped block stays zero in the sample.
    std::size_t at = R::kHeaderSize;
    if (config.ShallowWaterPresent()) {
        std::memcpy(b + L::kShallowWater, record + at, R::kShallowWaterSize);
        // ConvertSample later stores these four bytes as the signal-to-noise ratio of the
        // shallow-water cell, which so reads 100 for each beam.
        std::memset(b + L::kSwQuality, 100, 4);
        at += R::kShallowWaterSize;
    }
    if (config.HasBottomTrack()) {
        std::memcpy(b + L::kBottomTrack, record + at, R::kBottomTrackSize);
        // Below this software version the first two bytes arrive in the opposite order; after the
        // swap the status is at kBtStatus for every version.
        if (config.softwareVersion < R::kFirmwareWithoutSwap)
            std::swap(b[L::kBottomTrack], b[L::kBottomTrack + 1]);
        at += R::kBottomTrackSize;
    }
    if (config.ctdSensor) {
        static constexpr float kScale[4] = {0.0001f, 0.00001f, 0.001f, 0.0001f};
        for (int i = 0; i < 4; ++i) {
            // The block holds integers and the sample holds floats: a first value of 250000 is
            // stored as 25.0.
            const auto v = static_cast<float>(S32(record + at + 4 * i));
            PutFloat(b + L::kSensor + 4 * i, v * kScale[i]);
        }
        at += R::kSensorSize;
    }
    if (config.gpsData) {
        std::memcpy(b + L::kPosition, record + at, R::kPositionSize);
        at += R::kPositionSize;
    }
    if (config.extSensor) {
        std::memcpy(b + L::kExternal, record + at, R::kExternalSize);
        at += R::kExternalSize;
    }
    // Negative counts become 0 before the unsigned product, which would otherwise turn into a huge
    // size.
    s.beams = std::max(config.beams, 0);
    s.cells = std::max(config.cells, 0);
    const auto n = static_cast<std::size_t>(s.beams) * static_cast<std::size_t>(s.cells);
    s.velocity.resize(n);
    for (std::size_t i = 0; i < n; ++i, at += 2)
        s.velocity[i] = S16(record + at);
    // The cell arrays lie one after another: 2n bytes of velocities, then n of standard errors,
    // then n of amplitudes. The loop above has already moved the offset past the velocities.
    s.stdError.assign(record + at, record + at + n);
    at += n;
    s.amplitude.assign(record + at, record + at + n);
    s.hasCells = true;
    return s;
}

void ConvertSample(const ProfileSample& sample, const RecordConfiguration& config, int row,
                   int stationNumber, CColumnTable& p, CColumnTable& cells) {
    const auto k = static_cast<std::size_t>(row);
    const std::uint8_t* b = sample.bytes.data();
    const StationInputs in = sample.Inputs();

    Set(p, "ProfileNumber", 0, k, row + 1);
    Set(p, "StationNumber", 0, k, stationNumber);
    Set(p, "IsEdge", 0, k, in.isEdge);
    // An edge entry has no measuring time, so both fields are marked missing instead of packing
    // its header bytes.
    if (in.isEdge != 0) {
        SetMissing(p, "ProfileDate", 0, k);
        SetMissing(p, "ProfileTime", 0, k);
    } else {
        Set(p, "ProfileDate", 0, k, PackDate(U16(b + L::kDate), b[L::kDate + 3], b[L::kDate + 2]));
        Set(p, "ProfileTime", 0, k, PackTime(b[L::kTime + 1], b[L::kTime], b[L::kTime + 3]));
    }
    Set(p, "ProfileLocation", 0, k, in.profileLocation);
    Set(p, "UserWaterDepth", 0, k, in.userWaterDepth);
    Set(p, "IceDepth", 0, k, in.iceDepth);
    Set(p, "IceThickness", 0, k, in.iceThickness);
    Set(p, "SlushDepth", 0, k, in.slushDepth);
    Set(p, "SensorDepth", 0, k, in.sensorDepth);
    Set(p, "VelCorrFactor", 0, k, in.velCorrFactor);
    Set(p, "SurfaceType", 0, k, in.surfaceType);
    Set(p, "GageHeight1", 0, k, in.gageHeight1);
    Set(p, "GageHeight2", 0, k, in.gageHeight2);

    Set(p, "Temperature", 0, k, 0.01 * S16(b + L::kTemperature));
    Set(p, "Pressure", 0, k, U16(b + L::kPressure));
    Set(p, "Heading", 0, k, 0.1 * S16(b + L::kHeading));
    Set(p, "Pitch", 0, k, 0.1 * S16(b + L::kPitch));
    Set(p, "Roll", 0, k, 0.1 * S16(b + L::kRoll));
    Set(p, "Voltage", 0, k, 0.2 * b[L::kVoltage]);
    // The header has room for four beams. Further beams still get their cells below, with a noise
    // of 0.
    const int headerBeams = std::min(sample.beams, 4);
    double noise[4] = {0, 0, 0, 0};
    for (int beam = 0; beam < headerBeams; ++beam) {
        noise[beam] = 0.1 * b[L::kNoise + static_cast<std::size_t>(beam)];
        Set(p, "Noise", beam, k, noise[beam]);
    }

    if (config.HasBottomTrack()) {
        const std::uint8_t status = b[L::kBtStatus];
        Set(p, "BtStatus", 0, k, status);
        for (int beam = 0; beam < headerBeams; ++beam) {
            const auto o = static_cast<std::size_t>(2 * beam);
            const std::int16_t v = S16(b + L::kBtVelocity + o);
            // Status 0 voids depth and velocity alike, whatever their bytes hold; with any other
            // status the depth is kept even if the velocity is missing.
            if (status == 0) {
                SetMissing(p, "BtDepth", beam, k);
                SetMissing(p, "BtVelocity", beam, k);
                continue;
            }
            Set(p, "BtDepth", beam, k, 0.01 * U16(b + L::kBtDepth + o));
            if (v == kMissingRaw)
                SetMissing(p, "BtVelocity", beam, k);
            else
                Set(p, "BtVelocity", beam, k, 0.001 * v);
        }
    }

    if (!sample.hasCells)
        return;
    // Cells: the shallow-water cell leads when the tables carry it.
    const bool swRow = config.ShallowWaterCellInTables();
    const std::size_t first = swRow ? 1 : 0;
    const std::size_t rows = cells.Rows();
    for (int beam = 0; beam < sample.beams; ++beam) {
        DoubleArray* vel = cells.Column("Velocity", beam);
        DoubleArray* sd = cells.Column("StdDev", beam);
        DoubleArray* amp = cells.Column("Amplitude", beam);
        DoubleArray* snr = cells.Column("SignalToNoiseRatio", beam);
        const double beamNoise = beam < 4 ? noise[beam] : 0.0;
        // The arrays are beam-major: with 20 cells per beam, cell 4 of beam 2 is element 44.
        const std::size_t base =
            static_cast<std::size_t>(beam) * static_cast<std::size_t>(sample.cells);
        for (int c = 0; c < sample.cells; ++c) {
            // Regular cells move down one row when row 0 belongs to the shallow-water cell. Cells
            // beyond the table's rows are dropped.
            const std::size_t r = first + static_cast<std::size_t>(c);
            if (r >= rows)
                break;
            const std::int16_t v = sample.velocity[base + static_cast<std::size_t>(c)];
            const std::uint8_t e = sample.stdError[base + static_cast<std::size_t>(c)];
            const std::uint8_t a = sample.amplitude[base + static_cast<std::size_t>(c)];
            if (vel) {
                if (v == kMissingRaw)
                    vel->SetMissing(r);
                else
                    vel->Set(r, 0.001 * v);
            }
            if (sd)
                sd->Set(r, 0.001 * e);
            if (amp)
                amp->Set(r, a);
            // Amplitude and noise are both in counts here: an amplitude of 120 over a noise of
            // 20.0 gives 43.0. An amplitude below the noise gives a negative ratio.
            if (snr)
                snr->Set(r, (a - beamNoise) * 0.43);
        }
        if (swRow && rows > 0 && beam < 4) {
            const auto o = static_cast<std::size_t>(beam);
            const std::int16_t v = S16(b + L::kSwVelocity + 2 * o);
            if (vel) {
                // This cell has its own test for missing: any raw value above 9998 counts, not
                // just kMissingRaw.
                if (v > 9998)
                    vel->SetMissing(0);
                else
                    vel->Set(0, 0.001 * v);
            }
            if (sd)
                sd->Set(0, 0.0);
            // The block supplies no amplitude to this row, so it is masked as missing, while the
            // deviation is a valid 0.
            if (amp)
                amp->Set(0, 0.0, kMaskMissing);
            if (snr)
                snr->Set(0, b[L::kSwQuality + o]);
        }
    }
}

}  // namespace tarvik
