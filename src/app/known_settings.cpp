#include "app/known_settings.h"

#include <cmath>
#include <iterator>

#include "components/text_encoding.h"
#include "components/text_format.h"

namespace tarvik {
namespace {

constexpr const char* kProcessing = "Processing";
constexpr const char* kExtrapolation = "Processing/ProfileExtrapolation";
constexpr const char* kShallowWater = "Processing/ShallowWater";
constexpr const char* kSite = "SiteInformation";
// The quality check limits belong to the program settings, not to a measurement.
constexpr const char* kQuality = "Quality";

// clang-format off
constexpr KnownSetting kSettings[] = {
    {"Standard", "UnitSystem", VarType::Int16, 0, 1},
    {"Standard", "DischargeMode", VarType::Int32, 0, 1},
    {kProcessing, "EstimatedDepth", VarType::Double, 0, 100000},  // cm
    {kProcessing, "MagneticDeclination", VarType::Double, -360, 360},
    {kProcessing, "StartEdge", VarType::UInt8, 0, 1},
    {kProcessing, "VelocityReference", VarType::UInt8, 0, 2},
    {kProcessing, "SnrThreshold", VarType::Double, 0, 100},  // dB
    {kProcessing, "SalinityCorrectionMode", VarType::UInt8, 0, 1},
    {kProcessing, "TemperatureCorrectionMode", VarType::UInt8, 0, 1},
    {kProcessing, "CorrectedSalinity", VarType::Double, 0, 60},  // ppt
    {kProcessing, "CorrectedTemperature", VarType::Double, -5, 50},  // deg C
    {kProcessing, "UseSwPing", VarType::UInt8, 0, 1},
    {kProcessing, "UserRotationInDegrees", VarType::Double, -360, 360},
    {kExtrapolation, "SameTopBottom", VarType::UInt8, 0, 1},
    {kExtrapolation, "TopFitType", VarType::UInt8, 0, 1},
    {kExtrapolation, "TopExponent", VarType::Double, 0, 1},
    {kExtrapolation, "TopEntireProfile", VarType::UInt8, 0, 1},
    {kExtrapolation, "NumTopCells", VarType::UInt8, 0, 255},
    {kExtrapolation, "BottomFitType", VarType::UInt8, 0, 1},
    {kExtrapolation, "BottomExponent", VarType::Double, 0, 1},
    {kExtrapolation, "BottEntireProfile", VarType::UInt8, 0, 1},
    {kExtrapolation, "NumBottomCells", VarType::UInt8, 0, 255},
    {kExtrapolation, "DiscardType", VarType::UInt8, 0, 2},
    {kExtrapolation, "DiscardCells", VarType::UInt8, 0, 255},
    {kExtrapolation, "DiscardPercent", VarType::Double, 0, 100},
    {kExtrapolation, "UseShallowWater", VarType::UInt8, 0, 1},
    {kShallowWater, "MaxSwVelocity", VarType::Double, 0, 20},  // m/s
    {kShallowWater, "UseWaterCells", VarType::UInt8, 0, 1},
    {kShallowWater, "MaxWaterCells", VarType::UInt8, 0, 255},
    {kShallowWater, "UseFirstCellFactor", VarType::UInt8, 0, 1},
    {kShallowWater, "FirstCellFactor", VarType::Double, 0, 10},
    {kShallowWater, "UseBoatSpeedFactor", VarType::UInt8, 0, 1},
    {kShallowWater, "BoatSpeedFactor", VarType::Double, 0, 10},
    {kShallowWater, "UseCorrelationMin", VarType::UInt8, 0, 1},
    {kShallowWater, "CorrelationMin", VarType::Double, 0, 100},
    {kSite, "SiteName", VarType::Text},
    {kSite, "SiteNumber", VarType::Text},
    {kSite, "SiteLocation", VarType::Text},
    {kSite, "MeasurementParty", VarType::Text},
    {kSite, "MeasurementBoat", VarType::Text},
    {kSite, "MeasurementWeather", VarType::Text},
    {kSite, "SiteComments", VarType::Text},
    {kSite, "MeasurementNumber", VarType::Int16, 0, 32767},
    {kSite, "RatedDischargeInM3", VarType::Double, 0, 1e6},
    {kSite, "TransectAzimuthInDegrees", VarType::Double, 0, 360},
    {kSite, "MeasurementQuality", VarType::Int16, 0, 4},
    {kQuality, "MinValidCells", VarType::Double, 0, 1000},
    {kQuality, "StationShareWarningInPercent", VarType::Double, 0, 100},
    {kQuality, "StationShareAlertInPercent", VarType::Double, 0, 100},
    {kQuality, "MinVerticals", VarType::Double, 0, 1000},
    {kQuality, "MinWidthForVerticalsInM", VarType::Double, 0, 100000},
    {kQuality, "MaxDepthChangeInPercent", VarType::Double, 0, 100},
    {kQuality, "MaxSpacingRatio", VarType::Double, 1, 1000},
    {kQuality, "MaxFlowAngleInDegrees", VarType::Double, 0, 90},
    {kQuality, "MaxStationExtrapolatedInPercent", VarType::Double, 0, 100},
    {kQuality, "MaxSectionExtrapolatedInPercent", VarType::Double, 0, 100},
    {kQuality, "MaxHeadingSpreadInDegrees", VarType::Double, 0, 360},
    {kQuality, "MaxVelocityVariationInPercent", VarType::Double, 0, 100000},
    {kQuality, "MinSpeedForChecksInMPerS", VarType::Double, 0, 10},
    {kQuality, "MaxProfileDeviationInSpreads", VarType::Double, 1, 1000000},
    {kQuality, "MaxExtrapolationMisfitInPercent", VarType::Double, 0, 100},
};
// clang-format on

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string Name(const KnownSetting& s) {
    return std::string(s.node) + "/" + std::string(s.key);
}

std::string RangeText(const KnownSetting& s) {
    if (s.type == VarType::Double)
        return Format("a number from %g to %g", s.min, s.max);
    return Format("a whole number from %g to %g", s.min, s.max);
}

}  // namespace

const KnownSetting* FindKnownSetting(std::string_view node, std::string_view key) {
    for (const KnownSetting& s : kSettings) {
        if (SameName(s.node, node) && SameName(s.key, key))
            return &s;
    }
    return nullptr;
}

std::optional<Variant> ParseKnownSetting(const KnownSetting& setting, std::string_view text,
                                         std::string& error) {
    if (setting.type == VarType::Text)
        return Variant(StoredTextToUtf8(text));
    const std::optional<double> number = ParseNumber(text);
    const bool whole = setting.type != VarType::Double;
    if (!number || !std::isfinite(*number) || *number < setting.min || *number > setting.max ||
        (whole && std::trunc(*number) != *number)) {
        error = "Invalid value for " + Name(setting) + ": " + std::string(text) + " (" +
                RangeText(setting) + " expected)";
        return std::nullopt;
    }
    switch (setting.type) {
        case VarType::UInt8:
            return Variant(static_cast<std::uint8_t>(*number));
        case VarType::Int16:
            return Variant(static_cast<std::int16_t>(*number));
        case VarType::Int32:
            return Variant(static_cast<std::int32_t>(*number));
        default:
            return Variant(*number);
    }
}

std::optional<std::string> SetupProblem(const KnownSetting& setting, const Variant& value,
                                        int numberOfCells) {
    const double v = value.ToDouble();
    const int cells = numberOfCells > 0 && numberOfCells < 255 ? numberOfCells : 255;
    if (SameName(setting.key, "VelocityReference") && v == 2.0)
        return std::string(kNoGpsVelocityReference);
    if ((SameName(setting.key, "NumTopCells") || SameName(setting.key, "NumBottomCells")) &&
        (v < 1.0 || v > cells))
        return Format(
            "Invalid value for %s: %g (the number of cells is a whole number from 1 "
            "to %d)",
            Name(setting).c_str(), v, cells);
    if (SameName(setting.key, "DiscardCells") && v > cells - 1)
        return Format(
            "Invalid value for %s: %g (the number of discarded cells is a whole "
            "number from 0 to %d)",
            Name(setting).c_str(), v, cells - 1);
    return std::nullopt;
}

bool IsProgramSetting(const KnownSetting& setting) {
    return SameName(setting.node, kQuality);
}

std::string KnownSettingNames(bool program) {
    std::string names;
    for (const KnownSetting& s : kSettings) {
        if (IsProgramSetting(s) != program)
            continue;
        if (!names.empty())
            names += ", ";
        names += Name(s);
    }
    return names;
}

}  // namespace tarvik
