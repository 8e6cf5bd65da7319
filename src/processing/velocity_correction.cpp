#include "processing/velocity_correction.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace tarvik {

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
}  // namespace

void ScaleValid(ColumnRef column, int rows, double k) {
    double* v = column.v;
    const std::uint8_t* m = column.m;
    for (int i = 0; i < rows; ++i)
        v[i] = m[i] == 255 ? v[i] * k : v[i];
}

void RotateByDeclination(std::span<const ColumnRef> velocity, int rows, double degrees) {
    if (velocity.size() < 2)
        return;
    const double c = std::cos(degrees * kDegToRad);
    const double s = std::sin(degrees * kDegToRad);
    ColumnRef x = velocity[0];
    ColumnRef y = velocity[1];
    for (int i = 0; i < rows; ++i) {
        if (x.Valid(i) && y.Valid(i)) {
            const double xv = x.v[i];
            const double yv = y.v[i];
            x.v[i] = c * xv + s * yv;
            y.v[i] = c * yv - s * xv;
        } else {
            for (ColumnRef col : velocity)
                col.SetMissing(i);
        }
    }
}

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
        double* v = velocity[b].v;
        const std::uint8_t* m = velocity[b].m;
        const double sub = bt[b];
        for (int i = 0; i < rows; ++i)
            v[i] = m[i] == 255 ? v[i] - sub : v[i];
    }
}

void MarkMissing(ColumnRef column, int rows) {
    for (int i = 0; i < rows; ++i)
        column.v[i] = kMissingValue;
    std::memset(column.m, 0, static_cast<std::size_t>(rows > 0 ? rows : 0));
}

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

void SetCellPositions(ColumnRef location, ColumnRef width, int rows, bool shallowWaterRow,
                      double sensorDepth, const CellGeometry& g) {
    int first = 0;
    if (shallowWaterRow && rows > 0) {
        location.SetValid(0, sensorDepth + g.Is);
        width.SetValid(0, g.Js);
        first = 1;
    }
    for (int i = first; i < rows; ++i) {
        location.SetValid(i, sensorDepth + g.F + (i - first) * g.W);
        width.SetValid(i, g.W);
    }
}

SpeedAndDirection SpeedDirection(double x, double y) {
    if (x > 3270.0)
        return {kMissingValue, 0.0};
    SpeedAndDirection r;
    r.speed = std::sqrt(x * x + y * y);
    if (std::fabs(x) < 0.001) {
        r.direction = y >= 0.0 ? 0.0 : 180.0;
    } else {
        r.direction = 90.0 - std::atan2(y, x) * 57.29577951;
        if (r.direction < 0.0)
            r.direction += 360.0;
    }
    return r;
}

double NormalComponent(double speed, double direction, double azimuth) {
    return speed * std::cos((azimuth - 90.0 - direction) * kDegToRad);
}

void SetSpeedDirectionNormal(ColumnRef x, ColumnRef y, ColumnRef speed, ColumnRef direction,
                             ColumnRef corrected, int rows, double azimuth) {
    // speed x cos(azimuth - 90 - direction) is y sin(azimuth) - x cos(azimuth) for the
    // direction of (x, y); rows where the direction is not that of (x, y) take the formula.
    const double sa = std::sin(azimuth * kDegToRad);
    const double ca = std::cos(azimuth * kDegToRad);
    for (int i = 0; i < rows; ++i) {
        if (x.Valid(i) && y.Valid(i)) {
            const double xv = x.v[i];
            const double yv = y.v[i];
            const SpeedAndDirection sd = SpeedDirection(xv, yv);
            speed.SetValid(i, sd.speed);
            direction.SetValid(i, sd.direction);
            const bool plain = xv <= 3270.0 && std::fabs(xv) >= 0.001;
            corrected.SetValid(
                i, plain ? yv * sa - xv * ca : NormalComponent(sd.speed, sd.direction, azimuth));
        } else {
            speed.SetMissing(i);
            direction.SetMissing(i);
            corrected.SetMissing(i);
        }
    }
}

bool VersionBelowShallowWaterQualityRule(std::string_view version) {
    static constexpr unsigned char kRule[5] = {'1', '.', '0', '4', 0};
    for (std::size_t i = 0; i < 5; ++i) {
        const unsigned char c = i < version.size() ? static_cast<unsigned char>(version[i]) : 0;
        if (c != kRule[i])
            return c < kRule[i];
    }
    return false;
}

}  // namespace tarvik
