#include "app/dialogs/instrument_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/window_rules.h"
#include "components/text_format.h"
#include "instrument/orv_system.h"
#include "processing/orv_processed_data.h"

namespace tarvik {
namespace {

constexpr double kFeetPerCm = 0.0328084;
constexpr double kCmPerFoot = 30.48;

}  // namespace

bool SetupReadOnly(const COrvSystem& system) {
    return system.FileStatus() == 1 || system.PlayStatus() != 0;
}

std::string SetupReadOnlyNote(const COrvSystem& system) {
    if (system.PlayStatus() != 0)
        return kSetupCollectingNote;
    if (system.FileStatus() == 1)
        return kSetupStoredNote;
    return {};
}

bool HoldsMeasuredCells(const COrvProcessedData& data) {
    const DoubleArray* edge = data.RawProfiles().Column("IsEdge");
    for (int p = 0; p < data.ProfileCount(); ++p) {
        const auto i = static_cast<std::size_t>(p);
        if (edge == nullptr || i >= edge->Count() || !edge->IsValid(i) || edge->Value(i) < 0.5)
            return true;
    }
    return false;
}

double TypedNumber(std::string_view text) {
    const double v = LeadingNumber(text.substr(0, 200));
    if (std::isinf(v))
        return v < 0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    return std::isnan(v) ? 0.0 : v;
}

std::string LengthText(double cm, bool metric) {
    return Format("%.2f", RoundHalfAwayFromZero(cm * (metric ? 0.01 : kFeetPerCm), 3));
}

double LengthCm(double shown, bool metric) {
    return shown * (metric ? 100.0 : kCmPerFoot);
}

std::string TemperatureText(double celsius, bool metric) {
    return Format("%.2f", metric ? celsius : celsius * 1.8 + 32.0);
}

double TemperatureCelsius(double shown, bool metric) {
    return metric ? shown : (shown - 32.0) / 1.8;
}

}  // namespace tarvik
