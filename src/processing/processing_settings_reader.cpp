#include "processing/processing_settings_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "components/collection_nodes.h"

namespace tarvik {

namespace {

template <class T>
T Read(const Collection& root, std::string_view path, std::string_view key, T def) {
    // A missing node yields def here; a missing key is left to the node's own Read, which is given
    // the same def.
    const Collection* node = NodeAtPath(root, path);
    return node ? node->Read<T>(key, def) : def;
}

// A stored value, none when the key is absent or empty, as Read's default would stand in.
std::optional<double> ReadOptional(const Collection& root, std::string_view path,
                                   std::string_view key) {
    const Collection* node = NodeAtPath(root, path);
    if (!node)
        return std::nullopt;
    const int i = node->Find(key);
    if (i < 0 || node->Items()[static_cast<std::size_t>(i)].node ||
        node->Items()[static_cast<std::size_t>(i)].value.IsEmpty())
        return std::nullopt;
    return node->Read<double>(key, 0.0);
}

}  // namespace

ProcessingParams ReadProcessingParams(const Collection& system, const Collection& settings) {
    ProcessingParams p;
    p.beams = Read<std::uint8_t>(system, "Conf", "NumberOfBeams", 0);
    p.useSwPing = Read<std::uint8_t>(settings, "Processing", "UseSwPing", 1);
    p.userRotation = Read<double>(settings, "Processing", "UserRotationInDegrees", 0.0);
    p.magneticDeclination = Read<double>(settings, "Processing", "MagneticDeclination", 0.0);
    p.salinityCorrectionMode =
        Read<std::uint8_t>(settings, "Processing", "SalinityCorrectionMode", 0);
    p.temperatureCorrectionMode =
        Read<std::uint8_t>(settings, "Processing", "TemperatureCorrectionMode", 0);
    p.correctedSalinitySetting = ReadOptional(settings, "Processing", "CorrectedSalinity");
    p.correctedTemperatureSetting = ReadOptional(settings, "Processing", "CorrectedTemperature");
    p.snrThreshold = Read<double>(settings, "Processing", "SnrThreshold", 3.0);
    p.velocityReference = Read<std::uint8_t>(settings, "Processing", "VelocityReference", 0);
    p.startEdge = Read<std::uint8_t>(settings, "Processing", "StartEdge", 0);
    p.transectAzimuth = Read<double>(settings, "SiteInformation", "TransectAzimuthInDegrees", 0.0);
    p.ratedDischarge = Read<double>(settings, "SiteInformation", "RatedDischargeInM3", 0.0);
    p.applicationVersion = Read<std::string>(system, "Other", "ApplicationVersion", std::string());

    p.extrapolation = ReadExtrapolationSettings(settings);

    ShallowWaterSettings& w = p.shallowWater;
    const char* s = "Processing/ShallowWater";
    w.useWaterCells = Read<std::uint8_t>(settings, s, "UseWaterCells", w.useWaterCells);
    w.maxWaterCells = Read<std::uint8_t>(settings, s, "MaxWaterCells", w.maxWaterCells);
    w.useFirstCellFactor =
        Read<std::uint8_t>(settings, s, "UseFirstCellFactor", w.useFirstCellFactor);
    w.useCorrelationMin = Read<std::uint8_t>(settings, s, "UseCorrelationMin", w.useCorrelationMin);
    w.correlationMin = Read<double>(settings, s, "CorrelationMin", w.correlationMin);
    // Whatever is stored, the factor is 0.7 and the limit the ping's ambiguity velocity (set
    // with the setup).
    w.firstCellFactor = 0.7;
    ApplyProfilingSetup(p, ReadProfilingSetup(system));
    return p;
}

}  // namespace tarvik
