#include "instrument/orv_system.h"

#include "components/collection_nodes.h"

namespace tarvik {
namespace {

constexpr std::string_view kStandard = "Standard";
constexpr std::string_view kProcessing = "Processing";
// The slash separates levels: the node "ShallowWater" lies inside "Processing", next to the plain
// values stored there.
constexpr std::string_view kShallowWater = "Processing/ShallowWater";
// These five names are spelled like the kOrv...Node constants in orv_structures.h and must stay
// so; otherwise the getters would look in other nodes than the field tables name, and return their
// defaults.
constexpr std::string_view kConf = "Conf";
constexpr std::string_view kOper = "Oper";
constexpr std::string_view kSetup = "Setup";
constexpr std::string_view kOptions = "Options";
constexpr std::string_view kOther = "Other";

// Falls back to def in four cases: the path is missing, the key is missing, the key names a child
// node, or the stored value is empty. A caller can't tell these from a stored value equal to def.
Variant ReadValue(const Collection& tree, std::string_view path, std::string_view key,
                  const Variant& def) {
    const Collection* node = NodeAtPath(tree, path);
    if (!node)
        return def;
    const int i = node->Find(key);
    // The test for a negative index has to come first, because IsNode and the cast below need a
    // real position.
    if (i < 0 || node->IsNode(i))
        return def;
    const Variant v = node->Items()[static_cast<std::size_t>(i)].value;
    return v.IsEmpty() ? def : v;
}

}  // namespace

// Both trees exist from the start, so the other methods dereference the pointers without a null
// check.
COrvSystem::COrvSystem() : settings_(Collection::Create()), system_(Collection::Create()) {}

// In place: the data document and the communicator stay bound to these roots.
void COrvSystem::CopySettingsFrom(const HelLib::CollectionData& tree) {
    settings_->AssignFrom(tree);
}
void COrvSystem::CopySystemFrom(const HelLib::CollectionData& tree) {
    system_->AssignFrom(tree);
}

void COrvSystem::CopyFrom(const COrvSystem& other) {
    CopySettingsFrom(*other.settings_);
    CopySystemFrom(*other.system_);
}

// Keeps both root pointers, unlike the copy methods, so a holder of the same root sees the reset
// tree.
void COrvSystem::Clear() {
    settings_->Reset();
    system_->Reset();
}

// Not const because it may add the node; use SettingsValue to look something up without changing
// the tree.
HelLib::CollectionDataPtr COrvSystem::SettingsNode(std::string_view path) {
    return CreateNodeAtPath(settings_, path);
}
HelLib::CollectionDataPtr COrvSystem::SystemNode(std::string_view path) {
    return CreateNodeAtPath(system_, path);
}

Variant COrvSystem::SettingsValue(std::string_view path, std::string_view key,
                                  const Variant& def) const {
    return ReadValue(*settings_, path, key, def);
}
Variant COrvSystem::SystemValue(std::string_view path, std::string_view key,
                                const Variant& def) const {
    return ReadValue(*system_, path, key, def);
}
// Creates the path when needed, so setters work on a newly constructed object. The value is taken
// by copy and moved into the node.
void COrvSystem::SetSettingsValue(std::string_view path, std::string_view key, Variant value) {
    SettingsNode(path)->SetItem(key, std::move(value));
}
void COrvSystem::SetSystemValue(std::string_view path, std::string_view key, Variant value) {
    SystemNode(path)->SetItem(key, std::move(value));
}

// --- "Settings" ---

std::int16_t COrvSystem::UnitSystem() const {
    // A tree without this key reads as 1, not 0, so a missing entry differs from a stored 0.
    return SettingsAs<std::int16_t>(kStandard, "UnitSystem", 1);
}
void COrvSystem::SetUnitSystem(std::int16_t v) {
    SetSettingsValue(kStandard, "UnitSystem", v);
}
std::int16_t COrvSystem::FileStatus() const {
    return SettingsAs<std::int16_t>(kStandard, "FileStatus", 0);
}
void COrvSystem::SetFileStatus(std::int16_t v) {
    SetSettingsValue(kStandard, "FileStatus", v);
}
std::int32_t COrvSystem::PlayStatus() const {
    return SettingsAs<std::int32_t>(kStandard, "PlayStatus", 0);
}
void COrvSystem::SetPlayStatus(std::int32_t v) {
    SetSettingsValue(kStandard, "PlayStatus", v);
}
std::int32_t COrvSystem::DischargeMode() const {
    return SettingsAs<std::int32_t>(kStandard, "DischargeMode", kDefaultDischargeMode);
}
void COrvSystem::SetDischargeMode(std::int32_t v) {
    SetSettingsValue(kStandard, "DischargeMode", v);
}

// The depth is in centimetres, as the setter's parameter says.
double COrvSystem::EstimatedDepth() const {
    return SettingsAs<double>(kProcessing, "EstimatedDepth", 0.0);
}
void COrvSystem::SetEstimatedDepth(double cm) {
    SetSettingsValue(kProcessing, "EstimatedDepth", cm);
}
// This is the value under "Processing" in the settings tree. The "USER" table reads a declination
// into "Setup" and builds it from "Other", both in the system tree, and the setter here changes
// neither.
double COrvSystem::MagneticDeclination() const {
    return SettingsAs<double>(kProcessing, "MagneticDeclination", 0.0);
}
void COrvSystem::SetMagneticDeclination(double degrees) {
    SetSettingsValue(kProcessing, "MagneticDeclination", degrees);
}
std::uint8_t COrvSystem::StartEdge() const {
    return SettingsAs<std::uint8_t>(kProcessing, "StartEdge", 0);
}
void COrvSystem::SetStartEdge(std::uint8_t v) {
    SetSettingsValue(kProcessing, "StartEdge", v);
}
std::uint8_t COrvSystem::VelocityReference() const {
    return SettingsAs<std::uint8_t>(kProcessing, "VelocityReference", 0);
}
void COrvSystem::SetVelocityReference(std::uint8_t v) {
    SetSettingsValue(kProcessing, "VelocityReference", v);
}
double COrvSystem::SnrThreshold() const {
    return SettingsAs<double>(kProcessing, "SnrThreshold", 3.0);
}
void COrvSystem::SetSnrThreshold(double db) {
    SetSettingsValue(kProcessing, "SnrThreshold", db);
}
std::uint8_t COrvSystem::SalinityCorrectionMode() const {
    return SettingsAs<std::uint8_t>(kProcessing, "SalinityCorrectionMode", 0);
}
void COrvSystem::SetSalinityCorrectionMode(std::uint8_t v) {
    SetSettingsValue(kProcessing, "SalinityCorrectionMode", v);
}
std::uint8_t COrvSystem::TemperatureCorrectionMode() const {
    return SettingsAs<std::uint8_t>(kProcessing, "TemperatureCorrectionMode", 0);
}
void COrvSystem::SetTemperatureCorrectionMode(std::uint8_t v) {
    SetSettingsValue(kProcessing, "TemperatureCorrectionMode", v);
}
// Until a corrected value is stored, this follows the user value in the system tree: with
// UserSalinity at 35.5 it returns 35.5. After SetCorrectedSalinity(34.0) it returns 34.0, and
// later changes to UserSalinity no longer show.
double COrvSystem::CorrectedSalinity() const {
    return SettingsAs<double>(kProcessing, "CorrectedSalinity", UserSalinity());
}
void COrvSystem::SetCorrectedSalinity(double v) {
    SetSettingsValue(kProcessing, "CorrectedSalinity", v);
}
// Falls back in the same way to the user temperature, and to 0.0 when neither tree has a value.
double COrvSystem::CorrectedTemperature() const {
    return SettingsAs<double>(kProcessing, "CorrectedTemperature", UserTemperature());
}
void COrvSystem::SetCorrectedTemperature(double v) {
    SetSettingsValue(kProcessing, "CorrectedTemperature", v);
}
std::uint8_t COrvSystem::TrackReference() const {
    return SettingsAs<std::uint8_t>(kProcessing, "TrackReference", 0);
}
std::uint8_t COrvSystem::UseSwPing() const {
    // Defaults to 1, so settings stored without this key behave as if it had been set.
    return SettingsAs<std::uint8_t>(kProcessing, "UseSwPing", 1);
}
void COrvSystem::SetUseSwPing(std::uint8_t v) {
    SetSettingsValue(kProcessing, "UseSwPing", v);
}
double COrvSystem::UserRotationInDegrees() const {
    return SettingsAs<double>(kProcessing, "UserRotationInDegrees", 0.0);
}
void COrvSystem::SetUserRotationInDegrees(double v) {
    SetSettingsValue(kProcessing, "UserRotationInDegrees", v);
}

ExtrapolationSettings COrvSystem::ExtrapolationSettings() const {
    return ReadExtrapolationSettings(*settings_);
}

// The parameter type needs its namespace because, inside the class, the plain name finds the
// member function ExtrapolationSettings instead of the struct. The return type of the getter above
// is looked up before the class scope applies.
void COrvSystem::SetExtrapolationSettings(const tarvik::ExtrapolationSettings& s) {
    // One lookup serves all the writes below. The keys are literals, so renaming one means
    // changing ReadExtrapolationSettings as well, or the value stored here is no longer found.
    const auto node = SettingsNode(kExtrapolationNode);
    node->SetItem("SameTopBottom", s.sameTopBottom);
    node->SetItem("TopFitType", s.topFitType);
    node->SetItem("BottomFitType", s.bottomFitType);
    node->SetItem("TopEntireProfile", s.topEntireProfile);
    node->SetItem("BottEntireProfile", s.bottEntireProfile);
    node->SetItem("TopExponent", s.topExponent);
    node->SetItem("BottomExponent", s.bottomExponent);
    node->SetItem("NumBottomCells", s.numBottomCells);
    node->SetItem("NumTopCells", s.numTopCells);
    node->SetItem("DiscardType", s.discardType);
    node->SetItem("DiscardCells", s.discardCells);
    node->SetItem("DiscardPercent", s.discardPercent);
    node->SetItem("UseShallowWater", s.useShallowWater);
}

OrvShallowWaterSettings COrvSystem::ShallowWaterSettings() const {
    // A default-constructed struct supplies the fallbacks, so the defaults are defined once, in
    // the struct. Each key falls back by itself: a tree holding only MaxWaterCells gives that
    // value and defaults for the rest.
    const OrvShallowWaterSettings d;
    OrvShallowWaterSettings s;
    auto u8 = [this](std::string_view key, std::uint8_t def) {
        return SettingsAs<std::uint8_t>(kShallowWater, key, def);
    };
    auto real = [this](std::string_view key, double def) {
        return SettingsAs<double>(kShallowWater, key, def);
    };
    s.maxSwVelocity = real("MaxSwVelocity", d.maxSwVelocity);
    s.useWaterCells = u8("UseWaterCells", d.useWaterCells);
    s.maxWaterCells = u8("MaxWaterCells", d.maxWaterCells);
    s.useFirstCellFactor = u8("UseFirstCellFactor", d.useFirstCellFactor);
    s.firstCellFactor = real("FirstCellFactor", d.firstCellFactor);
    s.useBoatSpeedFactor = u8("UseBoatSpeedFactor", d.useBoatSpeedFactor);
    s.boatSpeedFactor = real("BoatSpeedFactor", d.boatSpeedFactor);
    s.useCorrelationMin = u8("UseCorrelationMin", d.useCorrelationMin);
    s.correlationMin = real("CorrelationMin", d.correlationMin);
    return s;
}

// Writes the same nine keys that ShallowWaterSettings reads; a key changed on one side only would
// make the getter return the default.
void COrvSystem::SetShallowWaterSettings(const OrvShallowWaterSettings& s) {
    const auto node = SettingsNode(kShallowWater);
    node->SetItem("MaxSwVelocity", s.maxSwVelocity);
    node->SetItem("UseWaterCells", s.useWaterCells);
    node->SetItem("MaxWaterCells", s.maxWaterCells);
    node->SetItem("UseFirstCellFactor", s.useFirstCellFactor);
    node->SetItem("FirstCellFactor", s.firstCellFactor);
    node->SetItem("UseBoatSpeedFactor", s.useBoatSpeedFactor);
    node->SetItem("BoatSpeedFactor", s.boatSpeedFactor);
    node->SetItem("UseCorrelationMin", s.useCorrelationMin);
    node->SetItem("CorrelationMin", s.correlationMin);
}

// --- "System" ---

std::string COrvSystem::InstrumentType() const {
    return SystemAs<std::string>("", "InstrumentType", std::string());
}
void COrvSystem::SetInstrumentType(std::string_view model) {
    SetSystemValue("", "InstrumentType", model);
}

// "SystemFreq" is no entry of the "CONF" table but is added to the node separately, and this reads
// 0 as long as it is absent.
std::uint8_t COrvSystem::SystemFreq() const {
    return SystemAs<std::uint8_t>(kConf, "SystemFreq", 0);
}
std::uint8_t COrvSystem::SoftwareVersion() const {
    return SystemAs<std::uint8_t>(kConf, "SoftwareVersion", 0);
}
std::uint8_t COrvSystem::NumberOfBeams() const {
    return SystemAs<std::uint8_t>(kConf, "NumberOfBeams", 0);
}
std::uint8_t COrvSystem::SensorOrientation() const {
    return SystemAs<std::uint8_t>(kConf, "SensorOrientation", 0);
}
std::int32_t COrvSystem::SlantAngle() const {
    return SystemAs<std::int32_t>(kConf, "SlantAngle", 0);
}
std::string COrvSystem::SerialNumber() const {
    return SystemAs<std::string>(kConf, "SerialNumber", std::string());
}

// The "OPER" table stores this field as "MinBlankLength". The key read here is written by
// StoreValuesAfterReading, so the result is 0 until that has run.
std::int32_t COrvSystem::MinBlankLengthInCm() const {
    return SystemAs<std::int32_t>(kOper, "MinBlankLengthInCm", 0);
}
std::int32_t COrvSystem::OperatingRangeInMeters() const {
    return SystemAs<std::int32_t>(kOper, "OperatingRangeInMeters", 0);
}
std::int32_t COrvSystem::PlagCoh() const {
    return SystemAs<std::int32_t>(kOper, "PlagCoh", 0);
}

// This comes from the "USER" tail, which some structure versions lack; without it the result is 0,
// and StoreValuesAfterReading then takes its PCMode() == 0 branch.
std::uint8_t COrvSystem::PCMode() const {
    return SystemAs<std::uint8_t>(kSetup, "PCMode", 0);
}
std::int32_t COrvSystem::NumberOfCells() const {
    return SystemAs<std::int32_t>(kSetup, "NumberOfCells", 0);
}
void COrvSystem::SetNumberOfCells(std::int32_t v) {
    SetSystemValue(kSetup, "NumberOfCells", v);
}
std::int32_t COrvSystem::CellSizeInCm() const {
    return SystemAs<std::int32_t>(kSetup, "CellSizeInCm", 0);
}
void COrvSystem::SetCellSizeInCm(std::int32_t v) {
    SetSystemValue(kSetup, "CellSizeInCm", v);
}
std::int16_t COrvSystem::BlankingDistanceInCm() const {
    return SystemAs<std::int16_t>(kSetup, "BlankingDistanceInCm", 0);
}
void COrvSystem::SetBlankingDistanceInCm(std::int16_t v) {
    SetSystemValue(kSetup, "BlankingDistanceInCm", v);
}
// The tree holds degrees, not the tenths used on the wire; the scale factors in the "USER" table
// convert between them.
double COrvSystem::UserTemperature() const {
    return SystemAs<double>(kSetup, "UserTemperature", 0.0);
}
// The tree keeps full precision, but building the structure truncates to tenths: 12.37 × 10 =
// 123.7 becomes 123, which reads back as 12.3.
void COrvSystem::SetUserTemperature(double celsius) {
    SetSystemValue(kSetup, "UserTemperature", celsius);
}
double COrvSystem::UserSalinity() const {
    return SystemAs<double>(kSetup, "UserSalinity", 0.0);
}
void COrvSystem::SetUserSalinity(double ppt) {
    SetSystemValue(kSetup, "UserSalinity", ppt);
}
std::uint8_t COrvSystem::TemperatureMode() const {
    return SystemAs<std::uint8_t>(kSetup, "TemperatureMode", 0);
}
void COrvSystem::SetTemperatureMode(std::uint8_t v) {
    SetSystemValue(kSetup, "TemperatureMode", v);
}
std::uint8_t COrvSystem::CoordinateSystem() const {
    return SystemAs<std::uint8_t>(kSetup, "CoordinateSystem", 0);
}
void COrvSystem::SetCoordinateSystem(std::uint8_t v) {
    SetSystemValue(kSetup, "CoordinateSystem", v);
}
std::string COrvSystem::DeploymentName() const {
    return SystemAs<std::string>(kSetup, "DeploymentName", std::string());
}
void COrvSystem::SetDeploymentName(std::string_view name) {
    SetSystemValue(kSetup, "DeploymentName", name);
}
std::int16_t COrvSystem::AveragingInterval() const {
    return SystemAs<std::int16_t>(kSetup, "AveragingInterval", 0);
}
void COrvSystem::SetAveragingInterval(std::int16_t v) {
    SetSystemValue(kSetup, "AveragingInterval", v);
}
std::int16_t COrvSystem::ProfilingInterval() const {
    return SystemAs<std::int16_t>(kSetup, "ProfilingInterval", 0);
}
void COrvSystem::SetProfilingInterval(std::int16_t v) {
    SetSystemValue(kSetup, "ProfilingInterval", v);
}
std::int32_t COrvSystem::ProfilesPerBurst() const {
    return SystemAs<std::int32_t>(kSetup, "ProfilesPerBurst", 0);
}
void COrvSystem::SetProfilesPerBurst(std::int32_t v) {
    SetSystemValue(kSetup, "ProfilesPerBurst", v);
}

// Lives in "Options", where the "USER" table files byte 245, and not in "Setup" with the other
// user fields.
std::uint8_t COrvSystem::BottomTrack() const {
    return SystemAs<std::uint8_t>(kOptions, "BottomTrack", 0);
}
void COrvSystem::SetBottomTrack(std::uint8_t v) {
    SetSystemValue(kOptions, "BottomTrack", v);
}
// Shares the node with BottomTrack but has a different source: it is set from the instrument
// limits, not from a field of the structures.
std::uint8_t COrvSystem::BottomTrackInstalled() const {
    return SystemAs<std::uint8_t>(kOptions, "BottomTrackInstalled", 0);
}
void COrvSystem::SetBottomTrackInstalled(std::uint8_t v) {
    SetSystemValue(kOptions, "BottomTrackInstalled", v);
}

// A result of -1.0 means that no limit is known. Callers have to test for a negative value before
// comparing a cell size with it.
double COrvSystem::MinCellSizeInCm() const {
    return SystemAs<double>(kOther, "MinCellSizeInCm", -1.0);
}
double COrvSystem::MaxCellSizeInCm() const {
    return SystemAs<double>(kOther, "MaxCellSizeInCm", -1.0);
}
// Stores both values as given, so a negative one puts the limit back to unknown.
// StoreValuesAfterReading skips negative values instead.
void COrvSystem::SetCellSizeRangeInCm(double minCm, double maxCm) {
    SetSystemValue(kOther, "MinCellSizeInCm", minCm);
    SetSystemValue(kOther, "MaxCellSizeInCm", maxCm);
}
// Here 0 stands for an unknown maximum, unlike the cell size limits, where it is -1.0.
std::int16_t COrvSystem::MaxNumberOfCells() const {
    return SystemAs<std::int16_t>(kOther, "MaxNumberOfCells", 0);
}
void COrvSystem::SetMaxNumberOfCells(std::int16_t v) {
    SetSystemValue(kOther, "MaxNumberOfCells", v);
}
std::string COrvSystem::ApplicationVersion() const {
    return SystemAs<std::string>(kOther, "ApplicationVersion", std::string());
}
void COrvSystem::SetApplicationVersion(std::string_view version) {
    SetSystemValue(kOther, "ApplicationVersion", version);
}

// Call this after the structures have been read into the system tree, since it works on values in
// "Oper" and "Setup". Limits that are unknown leave the stored ones untouched.
void COrvSystem::StoreValuesAfterReading(const OrvInstrumentLimits& limits) {
    if (limits.minCellSizeCm >= 0.0)
        SetSystemValue(kOther, "MinCellSizeInCm", limits.minCellSizeCm);
    if (limits.maxCellSizeCm >= 0.0)
        SetSystemValue(kOther, "MaxCellSizeInCm", limits.maxCellSizeCm);
    // Zero counts as unknown here, whereas a cell size limit of 0.0 is accepted above.
    if (limits.maxNumberOfCells > 0)
        SetMaxNumberOfCells(limits.maxNumberOfCells);
    // Written without a test, so a 0 in the limits clears a 1 left from an earlier reading.
    SetBottomTrackInstalled(limits.bottomTrackInstalled);
    // Only the low byte of each field is kept.
    const auto lowByte = [this](std::string_view key) {
        // A field of 300 (0x12C) gives 0x2C = 44, and a missing field gives 0. The result is
        // stored as an unsigned byte, although the getters return Int32.
        return static_cast<std::uint8_t>(SystemValue(kOper, key, Variant(0)).ToInt64() & 0xFF);
    };
    // The result goes under a new key and "MinBlankLength" keeps the full value.
    SetSystemValue(kOper, "MinBlankLengthInCm", lowByte("MinBlankLength"));
    // Here source and target are the same key, so the high byte is gone from the tree afterwards.
    // Running the method again changes nothing more, because the value already fits in a byte.
    SetSystemValue(kOper, "OperatingRangeInMeters", lowByte("OperatingRangeInMeters"));
    // Replaces whatever format was read. The explicit std::uint8_t keeps the UInt8 type that the
    // "USER" table gives this field; a bare 0 would be an int.
    SetSystemValue(kSetup, "OutputFormat", std::uint8_t{0});
    // With any other PCMode the recorder flag stays as it was read.
    if (PCMode() == 0)
        SetSystemValue(kSetup, "RecorderEnabled", std::uint8_t{0});
}

}  // namespace tarvik
