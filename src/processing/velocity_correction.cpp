#include "processing/velocity_correction.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "processing/lane_select.h"

namespace tarvik {

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
}  // namespace

// The loops below choose values without branching and promise the compiler that values and
// masks do not overlap, so that they run on whole vector registers.

TARVIK_VECTOR_CLONES
void ScaleValid(ColumnRef column, int rows, double k) {
    double* __restrict v = column.v;
    const std::uint8_t* __restrict m = column.m;
    // Invalid rows keep their stored value, so a missing marker is not scaled into an
    // ordinary-looking number.
    for (int i = 0; i < rows; ++i)
        v[i] = SelectValue(m[i] == 255, v[i] * k, v[i]);
}

// Turns the horizontal vector clockwise, adding degrees to its compass direction: a flow of (0, 1)
// rotated by 10 becomes about (0.174, 0.985). Both components are needed, so a row missing either
// one loses both.
TARVIK_VECTOR_CLONES
void RotateByDeclination(std::span<const ColumnRef> velocity, int rows, double degrees) {
    if (velocity.size() < 2)
        return;
    const double c = std::cos(degrees * kDegToRad);
    const double s = std::sin(degrees * kDegToRad);
    double* __restrict xv = velocity[0].v;
    double* __restrict yv = velocity[1].v;
    std::uint8_t* __restrict xm = velocity[0].m;
    std::uint8_t* __restrict ym = velocity[1].m;
    for (int i = 0; i < rows; ++i) {
        // The single & evaluates both tests without a branch, which && could introduce.
        const bool ok = (xm[i] == 255) & (ym[i] == 255);
        const double x = xv[i];
        const double y = yv[i];
        xv[i] = SelectValue(ok, c * x + s * y, kMissingValue);
        yv[i] = SelectValue(ok, c * y - s * x, kMissingValue);
        xm[i] = SelectMask(ok);
        ym[i] = SelectMask(ok);
    }
    // A row turned missing above is missing in the other beams too.
    for (std::size_t b = 2; b < velocity.size(); ++b) {
        double* __restrict v = velocity[b].v;
        std::uint8_t* __restrict m = velocity[b].m;
        for (int i = 0; i < rows; ++i) {
            const bool ok = xm[i] == 255;
            v[i] = SelectValue(ok, v[i], kMissingValue);
            m[i] = ok ? m[i] : 0;
        }
    }
}

// Subtracts one bottom-track value per beam from all valid rows. If any beam lacks a valid one,
// the whole profile is marked missing, so corrected and uncorrected beams are never mixed.
TARVIK_VECTOR_CLONES
void SubtractBottomTrack(std::span<const ColumnRef> velocity, int rows, std::span<const double> bt,
                         std::span<const std::uint8_t> btMask) {
    bool allValid = bt.size() >= velocity.size() && btMask.size() >= velocity.size();
    for (std::size_t b = 0; allValid && b < velocity.size(); ++b)
        allValid = btMask[b] == 255;
    if (!allValid) {
        for (const ColumnRef& col : velocity)
            MarkMissing(col, rows);
        return;
    }
    for (std::size_t b = 0; b < velocity.size(); ++b) {
        double* __restrict v = velocity[b].v;
        const std::uint8_t* __restrict m = velocity[b].m;
        const double sub = bt[b];
        for (int i = 0; i < rows; ++i)
            v[i] = SelectValue(m[i] == 255, v[i] - sub, v[i]);
    }
}

void MarkMissing(ColumnRef column, int rows) {
    for (int i = 0; i < rows; ++i)
        column.v[i] = kMissingValue;
    // A negative row count would convert to a huge size, hence the clamp to zero.
    std::memset(column.m, 0, static_cast<std::size_t>(rows > 0 ? rows : 0));
}

// A positive user depth wins over bottom track. Otherwise the valid beams are averaged after
// adding the sensor depth: ranges 2.0 and 2.2 with the sensor at 0.1 give 2.2. With no valid beam
// the user depth comes back masked out.
MaskedValue ProfileWaterDepth(double userDepth, std::uint8_t userMask, bool bottomTrack,
                              std::span<const double> btDepth, std::span<const std::uint8_t> btMask,
                              double sensorDepth) {
    if (userDepth > 0.0 || !bottomTrack)
        return {userDepth, userMask};
    double sum = 0.0;
    int count = 0;
    for (std::size_t b = 0; b < btDepth.size() && b < btMask.size(); ++b) {
        if (btMask[b] != 255)
            continue;
        sum += btDepth[b] + sensorDepth;
        ++count;
    }
    if (count == 0)
        return {userDepth, 0};
    return {sum / count, 255};
}

TARVIK_VECTOR_CLONES
void SetCellPositions(ColumnRef location, ColumnRef width, int rows, bool shallowWaterRow,
                      double sensorDepth, const CellGeometry& g) {
    int first = 0;
    if (shallowWaterRow && rows > 0) {
        location.SetValid(0, sensorDepth + g.Is);
        width.SetValid(0, g.Js);
        first = 1;
    }
    double* __restrict lv = location.v;
    double* __restrict wv = width.v;
    std::uint8_t* __restrict lm = location.m;
    std::uint8_t* __restrict wm = width.m;
    const double top = sensorDepth + g.F;
    for (int i = first; i < rows; ++i) {
        // Counting from first keeps the regular rows in place whether or not a shallow-water row
        // precedes them. With top 0.3 and a step of 0.5 they lie at 0.3, 0.8 and 1.3. Multiplying
        // instead of accumulating also keeps rows independent of each other.
        lv[i] = top + (i - first) * g.W;
        wv[i] = g.W;
        lm[i] = 255;
        wm[i] = 255;
    }
}

namespace {
// Degrees clockwise from north of (x east, y north); 0 for a value marked out of range.
double DirectionOf(double x, double y) {
    if (x > 3270.0)
        return 0.0;
    // An x this close to zero is snapped to due north or due south; a zero vector reads as north.
    if (std::fabs(x) < 0.001)
        return y >= 0.0 ? 0.0 : 180.0;
    // atan2 measures counter-clockwise from east, so subtracting from 90 gives a compass angle.
    // For (-1, 1) that is 90 - 135 = -45, wrapped to 315.
    const double d = 90.0 - std::atan2(y, x) * 57.29577951;
    return d < 0.0 ? d + 360.0 : d;
}
}  // namespace

SpeedAndDirection SpeedDirection(double x, double y) {
    if (x > 3270.0)
        return {kMissingValue, 0.0};
    return {std::sqrt(x * x + y * y), DirectionOf(x, y)};
}

// Positive when the flow heads towards azimuth - 90. For azimuth 90, a flow to the north counts in
// full, one to the east gives 0 and one to the south is negative.
double NormalComponent(double speed, double direction, double azimuth) {
    return speed * std::cos((azimuth - 90.0 - direction) * kDegToRad);
}

namespace {
// Everything but the direction, for all rows at once. The arrays arrive as restricted
// parameters: on locals the compiler cannot tell the six outputs apart and leaves the loop
// scalar.
inline void SpeedAndNormal(const double* __restrict xv, const double* __restrict yv,
                           const std::uint8_t* __restrict xm, const std::uint8_t* __restrict ym,
                           double* __restrict sv, double* __restrict dv, double* __restrict cv,
                           std::uint8_t* __restrict sm, std::uint8_t* __restrict dm,
                           std::uint8_t* __restrict cm, int rows, double sa, double ca) {
    for (int i = 0; i < rows; ++i) {
        const bool ok = (xm[i] == 255) & (ym[i] == 255);
        const double a = xv[i];
        const double b = yv[i];
        const double s = SelectValue(a > 3270.0, kMissingValue, std::sqrt(a * a + b * b));
        sv[i] = SelectValue(ok, s, kMissingValue);
        cv[i] = SelectValue(ok, b * sa - a * ca, kMissingValue);
        dv[i] = kMissingValue;
        sm[i] = SelectMask(ok);
        dm[i] = SelectMask(ok);
        cm[i] = SelectMask(ok);
    }
}
}  // namespace

TARVIK_VECTOR_CLONES
void SetSpeedDirectionNormal(ColumnRef x, ColumnRef y, ColumnRef speed, ColumnRef direction,
                             ColumnRef corrected, int rows, double azimuth) {
    // speed x cos(azimuth - 90 - direction) is y sin(azimuth) - x cos(azimuth) for the
    // direction of (x, y); rows where the direction is not that of (x, y) take the formula.
    const double sa = std::sin(azimuth * kDegToRad);
    const double ca = std::cos(azimuth * kDegToRad);
    SpeedAndNormal(x.v, y.v, x.m, y.m, speed.v, direction.v, corrected.v, speed.m, direction.m,
                   corrected.m, rows, sa, ca);
    // The direction, and the normal component where it is not that of (x, y).
    const double* __restrict xv = x.v;
    const double* __restrict yv = y.v;
    const double* __restrict sv = speed.v;
    const std::uint8_t* __restrict sm = speed.m;
    double* __restrict dv = direction.v;
    double* __restrict cv = corrected.v;
    for (int i = 0; i < rows; ++i) {
        if (sm[i] != 255)
            continue;
        const double a = xv[i];
        dv[i] = DirectionOf(a, yv[i]);
        if (a > 3270.0 || std::fabs(a) < 0.001)
            cv[i] = NormalComponent(sv[i], dv[i], azimuth);
    }
}

// Compares bytes in text order, not as numbers, up to and including the terminating zero. "1.03"
// and the shorter "1.0" are below the rule; "1.04" itself, "1.1" and "1.04a" are not.
bool VersionBelowShallowWaterQualityRule(std::string_view version) {
    static constexpr unsigned char kRule[5] = {'1', '.', '0', '4', 0};
    for (std::size_t i = 0; i < 5; ++i) {
        // Past its end the version reads as zero bytes, so a shorter prefix sorts first and the
        // view needs no terminator.
        const unsigned char c = i < version.size() ? static_cast<unsigned char>(version[i]) : 0;
        if (c != kRule[i])
            return c < kRule[i];
    }
    return false;
}

}  // namespace tarvik
