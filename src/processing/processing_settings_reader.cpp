/*
 * Fills one ProcessingParams from the two trees in a single pass, converting centimetres to metres
 * and the frequency code to hertz on the way. Later values build on earlier ones: the corrected
 * salinity and temperature default to the user values, and the ambiguity velocity is computed from
 * fields of the same struct, so the order of the reads matters.
 */
#include "processing/processing_settings_reader.h"

#include <cstdint>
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

}  // namespace

ProcessingParams ReadProcessingParams(const Collection& system, const Collection& settings) {
    ProcessingParams p;
    // A stored 25 becomes 0.25.
    p.cellSize = Read<double>(system, "Setup", "CellSizeInCm", 0.0) * 0.01;
    p.blankingDistance = Read<double>(system, "Setup", "BlankingDistanceInCm", 0.0) * 0.01;
    p.cells = Read<int>(system, "Setup", "NumberOfCells", 0);
    p.beams = Read<std::uint8_t>(system, "Conf", "NumberOfBeams", 0);
    p.bottomTrackMode = Read<std::uint8_t>(system, "Options", "BottomTrack", 0);
    p.pcMode = Read<std::uint8_t>(system, "Setup", "PCMode", 0);
    p.useSwPing = Read<std::uint8_t>(settings, "Processing", "UseSwPing", 1);
    p.swBlank = Read<double>(system, "Oper", "BlankLenCohInCm", 0.0) * 0.01;
    p.swPulse = Read<double>(system, "Oper", "PlenCohInCm", 0.0) * 0.01;
    p.swCell = Read<double>(system, "Oper", "SampLenCohInCm", 0.0) * 0.01;
    p.swLag = Read<double>(system, "Oper", "PlagCoh", 0.0) * 0.01;
    // Stays in tenths of a degree, since AmbiguityVelocity does the scaling: 250 is taken there as
    // 25 degrees.
    p.slantAngleTenths = Read<double>(system, "Conf", "SlantAngle", 0.0);
    // An absent key reads as code 0, which is a valid code and gives 3000000 Hz, not the 0 of an
    // unknown code.
    p.systemFrequencyHz = SystemFrequencyHz(Read<std::uint8_t>(system, "Conf", "SystemFreq", 0));
    p.coordinateSystem = Read<std::uint8_t>(system, "Setup", "CoordinateSystem", 0);
    p.userRotation = Read<double>(settings, "Processing", "UserRotationInDegrees", 0.0);
    p.magneticDeclination = Read<double>(settings, "Processing", "MagneticDeclination", 0.0);
    p.temperatureMode = Read<std::uint8_t>(system, "Setup", "TemperatureMode", 0);
    p.salinityCorrectionMode =
        Read<std::uint8_t>(settings, "Processing", "SalinityCorrectionMode", 0);
    p.temperatureCorrectionMode =
        Read<std::uint8_t>(settings, "Processing", "TemperatureCorrectionMode", 0);
    p.userSalinity = Read<double>(system, "Setup", "UserSalinity", 0.0);
    p.userTemperature = Read<double>(system, "Setup", "UserTemperature", 0.0);
    // The fallback is the user salinity just read, so that line has to come first; the temperature
    // below follows the same pattern.
    p.correctedSalinity = Read<double>(settings, "Processing", "CorrectedSalinity", p.userSalinity);
    p.correctedTemperature =
        Read<double>(settings, "Processing", "CorrectedTemperature", p.userTemperature);
    p.snrThreshold = Read<double>(settings, "Processing", "SnrThreshold", 3.0);
    p.velocityReference = Read<std::uint8_t>(settings, "Processing", "VelocityReference", 0);
    p.startEdge = Read<std::uint8_t>(settings, "Processing", "StartEdge", 0);
    p.transectAzimuth = Read<double>(settings, "SiteInformation", "TransectAzimuthInDegrees", 0.0);
    p.ratedDischarge = Read<double>(settings, "SiteInformation", "RatedDischargeInM3", 0.0);
    p.applicationVersion = Read<std::string>(system, "Other", "ApplicationVersion", std::string());

    p.extrapolation = ReadExtrapolationSettings(settings);

    // A reference into p: the reads below use the struct's initial values as defaults and write
    // straight into the result.
    ShallowWaterSettings& w = p.shallowWater;
    const char* s = "Processing/ShallowWater";
    w.useWaterCells = Read<std::uint8_t>(settings, s, "UseWaterCells", w.useWaterCells);
    w.maxWaterCells = Read<std::uint8_t>(settings, s, "MaxWaterCells", w.maxWaterCells);
    w.useFirstCellFactor =
        Read<std::uint8_t>(settings, s, "UseFirstCellFactor", w.useFirstCellFactor);
    w.useCorrelationMin = Read<std::uint8_t>(settings, s, "UseCorrelationMin", w.useCorrelationMin);
    w.correlationMin = Read<double>(settings, s, "CorrelationMin", w.correlationMin);
    // Whatever is stored, the factor is 0.7 and the limit the ping's ambiguity velocity.
    w.firstCellFactor = 0.7;
    // Needs the slant angle, frequency, lag, user salinity and user temperature already set in p.
    // Moved above those reads, it would work with their initial zeros.
    w.maxSwVelocity = AmbiguityVelocity(p);
    return p;
}

}  // namespace tarvik
