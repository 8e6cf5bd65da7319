#pragma once
// The instrument system object: the "Settings" tree (measurement and processing settings that
// travel with the measurement) and the "System" tree (the instrument: InstrumentType and the
// nodes "Conf", "Oper", "Setup", "Options", "Other"), with typed access and the quantities
// derived from them (limits, matrix, range text, record length).
//
// Reads never change a tree: an absent key reads as its default, an absent node as empty.
// Writes create what is missing and store the value with the key's own collection type.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"
#include "components/units.h"
#include "instrument/orv_processing_settings.h"

namespace tarvik {

// What the instrument says about itself beyond its structures: its cell limits (negative when
// it gave none), its largest number of cells (0 when none) and its bottom-track option.
struct OrvInstrumentLimits {
    double minCellSizeCm = -1.0;
    double maxCellSizeCm = -1.0;
    std::int16_t maxNumberOfCells = 0;
    std::uint8_t bottomTrackInstalled = 0;
};

// The recording method of a measurement that does not name one: 1 discharge (0 general). The
// instrument system and the exports read the key with this one default.
inline constexpr std::int32_t kDefaultDischargeMode = 1;

// Derived limits of the current setup.
struct OrvCellSizeLimitsMm {
    std::int32_t min = 0;
    std::int32_t max = 0;
};
struct OrvBlankingLimitsCm {
    double min = 0.0;
    double max = 0.0;
};
struct OrvRangeLimitsM {
    double max = 0.0;
    double absoluteMax = 0.0;
};

class COrvSystem {
  public:
    COrvSystem();

    // --- the trees ---
    const HelLib::CollectionDataPtr& Settings() const { return settings_; }
    const HelLib::CollectionDataPtr& System() const { return system_; }
    // Make a tree a deep copy of another, in place: what is bound to the roots stays bound.
    void CopySettingsFrom(const HelLib::CollectionData& tree);
    void CopySystemFrom(const HelLib::CollectionData& tree);
    void CopyFrom(const COrvSystem& other);
    // Empties both trees (a new instrument configuration is coming).
    void Clear();

    // Nodes, created when absent. A path names nested nodes with "/" ("Processing/ShallowWater");
    // the empty path is the tree itself.
    HelLib::CollectionDataPtr SettingsNode(std::string_view path);
    HelLib::CollectionDataPtr SystemNode(std::string_view path);

    // Generic read (default when the key or its node is absent; nothing created) and write.
    Variant SettingsValue(std::string_view path, std::string_view key, const Variant& def) const;
    Variant SystemValue(std::string_view path, std::string_view key, const Variant& def) const;
    void SetSettingsValue(std::string_view path, std::string_view key, Variant value);
    void SetSystemValue(std::string_view path, std::string_view key, Variant value);

    template <class T>
    T SettingsAs(std::string_view path, std::string_view key, T def) const {
        return SettingsValue(path, key, Variant(def)).template As<T>();
    }
    template <class T>
    T SystemAs(std::string_view path, std::string_view key, T def) const {
        return SystemValue(path, key, Variant(def)).template As<T>();
    }

    // --- "Settings" / "Standard" ---
    std::int16_t UnitSystem() const;  // 0 English, anything else metric
    bool IsMetric() const { return IsMetricUnitSystem(UnitSystem()); }
    void SetUnitSystem(std::int16_t v);
    std::int16_t FileStatus() const;
    void SetFileStatus(std::int16_t v);
    std::int32_t PlayStatus() const;
    void SetPlayStatus(std::int32_t v);
    std::int32_t DischargeMode() const;
    void SetDischargeMode(std::int32_t v);

    // --- "Settings" / "Processing" ---
    double EstimatedDepth() const;  // cm
    void SetEstimatedDepth(double cm);
    double MagneticDeclination() const;  // degrees, as entered by the operator
    void SetMagneticDeclination(double degrees);
    std::uint8_t StartEdge() const;
    void SetStartEdge(std::uint8_t v);
    std::uint8_t VelocityReference() const;
    void SetVelocityReference(std::uint8_t v);
    double SnrThreshold() const;
    void SetSnrThreshold(double db);
    std::uint8_t SalinityCorrectionMode() const;
    void SetSalinityCorrectionMode(std::uint8_t v);
    std::uint8_t TemperatureCorrectionMode() const;
    void SetTemperatureCorrectionMode(std::uint8_t v);
    double CorrectedSalinity() const;  // default: the setup's UserSalinity
    void SetCorrectedSalinity(double v);
    double CorrectedTemperature() const;  // default: the setup's UserTemperature
    void SetCorrectedTemperature(double v);
    std::uint8_t TrackReference() const;
    std::uint8_t UseSwPing() const;
    void SetUseSwPing(std::uint8_t v);
    double UserRotationInDegrees() const;
    void SetUserRotationInDegrees(double v);
    tarvik::ExtrapolationSettings ExtrapolationSettings() const;
    void SetExtrapolationSettings(const tarvik::ExtrapolationSettings& s);
    OrvShallowWaterSettings ShallowWaterSettings() const;
    void SetShallowWaterSettings(const OrvShallowWaterSettings& s);

    // --- "System" ---
    std::string InstrumentType() const;
    void SetInstrumentType(std::string_view model);
    // "Conf"
    std::uint8_t SystemFreq() const;
    std::uint8_t SoftwareVersion() const;
    std::uint8_t NumberOfBeams() const;
    std::uint8_t SensorOrientation() const;
    std::int32_t SlantAngle() const;  // tenths of a degree
    std::string SerialNumber() const;
    // "Oper"
    std::int32_t MinBlankLengthInCm() const;
    std::int32_t OperatingRangeInMeters() const;
    std::int32_t PlagCoh() const;
    // "Setup"
    bool IsPulseCoherent() const { return PCMode() != 0; }
    std::uint8_t PCMode() const;
    std::int32_t NumberOfCells() const;
    void SetNumberOfCells(std::int32_t v);
    std::int32_t CellSizeInCm() const;  // millimetres in pulse-coherent mode
    void SetCellSizeInCm(std::int32_t v);
    std::int16_t BlankingDistanceInCm() const;
    void SetBlankingDistanceInCm(std::int16_t v);
    double UserTemperature() const;
    void SetUserTemperature(double celsius);
    double UserSalinity() const;
    void SetUserSalinity(double ppt);
    std::uint8_t TemperatureMode() const;
    void SetTemperatureMode(std::uint8_t v);
    std::uint8_t CoordinateSystem() const;
    void SetCoordinateSystem(std::uint8_t v);
    std::string DeploymentName() const;
    void SetDeploymentName(std::string_view name);
    std::int16_t AveragingInterval() const;
    void SetAveragingInterval(std::int16_t v);
    std::int16_t ProfilingInterval() const;
    void SetProfilingInterval(std::int16_t v);
    std::int32_t ProfilesPerBurst() const;
    void SetProfilesPerBurst(std::int32_t v);
    // "Options"
    std::uint8_t BottomTrack() const;  // 0 none, 1 bottom tracking, 2 with shallow-water ping
    void SetBottomTrack(std::uint8_t v);
    std::uint8_t BottomTrackInstalled() const;
    void SetBottomTrackInstalled(std::uint8_t v);
    // "Other"
    double MinCellSizeInCm() const;  // -1 when the instrument gave none
    double MaxCellSizeInCm() const;
    void SetCellSizeRangeInCm(double minCm, double maxCm);
    std::int16_t MaxNumberOfCells() const;
    void SetMaxNumberOfCells(std::int16_t v);
    std::string ApplicationVersion() const;
    void SetApplicationVersion(std::string_view version);

    // After the structures are read: stores the instrument's limits and option, the 8-bit
    // forms of MinBlankLengthInCm and OperatingRangeInMeters in "Oper", OutputFormat 0 and,
    // outside pulse-coherent mode, RecorderEnabled 0.
    void StoreValuesAfterReading(const OrvInstrumentLimits& limits);

    // --- derived ---
    // Per-frequency label of SystemFreq; empty for an unknown code.
    std::string_view FrequencyLabel() const;
    OrvCellSizeLimitsMm CellSizeLimitsMm() const;
    OrvBlankingLimitsCm BlankingLimitsCm() const;
    OrvRangeLimitsM RangeLimitsM() const;
    // Cell size in centimetres whatever the mode (pulse-coherent sizes are kept in mm).
    double CellSizeCm() const;

    // The coordinate transformation matrix, N × N row by row (N = NumberOfBeams).
    std::vector<double> TransformationMatrix() const;

    // " 0.35 m to 5.35 m" (or feet) from the setup's cells and blanking.
    std::string RangeText() const;
    // The range text with cells and blanking, as the start page shows it.
    std::string ProfilingRangeText() const;

    // Bytes of one real-time record of this configuration.
    std::uint32_t RealtimeRecordLength() const;

  private:
    HelLib::CollectionDataPtr settings_;
    HelLib::CollectionDataPtr system_;
};

}  // namespace tarvik
