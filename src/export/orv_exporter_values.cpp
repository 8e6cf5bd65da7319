#include "export/orv_exporter_values.h"

#include <algorithm>
#include <cmath>

#include "components/collection_nodes.h"
#include "components/dates.h"
#include "components/text_format.h"
#include "components/units.h"
#include "export/station_values.h"
#include "instrument/orv_system.h"

namespace tarvik {

namespace {

// One default covers an absent node as well as an absent key, so a sparse tree still fills the
// settings.
template <class T>
T ReadIn(const Collection& tree, std::string_view node, std::string_view key, T def) {
    const CollectionPtr n = ChildNode(tree, node);
    return n ? n->Read<T>(key, def) : def;
}

std::string TextIn(const Collection& tree, std::string_view node, std::string_view key) {
    return ReadIn<std::string>(tree, node, key, std::string());
}

// Integers keep their low bits when narrowed, as the stored value is reinterpreted.
template <class T>
T NarrowIn(const Collection& tree, std::string_view node, std::string_view key) {
    // Read wide and then cut: 70000 stored for a 16 bit unsigned field comes out as 4464.
    return static_cast<T>(ReadIn<std::int64_t>(tree, node, key, 0));
}

}  // namespace

UnitFactors UnitFactorsFor(int unitSystem) {
    UnitFactors f;
    if (!IsMetricUnitSystem(unitSystem)) {
        f.length = kFeetPerMetre;
        f.velocity = kFeetPerMetre;
        f.discharge = 35.31467011169671;
        f.lengthUnit = "ft";
        f.velocityUnit = "ft/s";
        f.dischargeUnit = "cfs";
    }
    return f;
}

ExportSettings ReadExportSettings(const Collection& settings, const Collection& system) {
    ExportSettings s;
    s.unitSystem = ReadIn<int>(settings, "Standard", "UnitSystem", 1);
    s.dischargeMode = ReadIn<int>(settings, "Standard", "DischargeMode", kDefaultDischargeMode);
    s.startEdge = ReadIn<int>(settings, "Processing", "StartEdge", 0);
    s.magneticDeclination = ReadIn<double>(settings, "Processing", "MagneticDeclination", 0.0);
    s.siteName = TextIn(settings, "SiteInformation", "SiteName");
    s.siteNumber = TextIn(settings, "SiteInformation", "SiteNumber");
    s.siteLocation = TextIn(settings, "SiteInformation", "SiteLocation");
    s.party = TextIn(settings, "SiteInformation", "MeasurementParty");
    s.boat = TextIn(settings, "SiteInformation", "MeasurementBoat");
    s.weather = TextIn(settings, "SiteInformation", "MeasurementWeather");
    s.siteComments = TextIn(settings, "SiteInformation", "SiteComments");
    s.measurementNumber = NarrowIn<std::uint16_t>(settings, "SiteInformation", "MeasurementNumber");
    s.ratedDischargeInM3 = ReadIn<double>(settings, "SiteInformation", "RatedDischargeInM3", 0.0);
    s.azimuth = ReadIn<double>(settings, "SiteInformation", "TransectAzimuthInDegrees", 0.0);

    s.serialNumber = TextIn(system, "Conf", "SerialNumber");
    s.softwareVersion = ReadIn<int>(system, "Conf", "SoftwareVersion", 0);
    s.systemFreq = ReadIn<int>(system, "Conf", "SystemFreq", 0);
    s.numberOfCells = ReadIn<int>(system, "Setup", "NumberOfCells", 0);
    s.cellSizeInCm = NarrowIn<std::int16_t>(system, "Setup", "CellSizeInCm");
    s.blankingDistanceInCm = NarrowIn<std::int16_t>(system, "Setup", "BlankingDistanceInCm");
    s.salinity = ReadIn<double>(system, "Setup", "UserSalinity", 0.0);
    s.averagingInterval = NarrowIn<std::uint16_t>(system, "Setup", "AveragingInterval");
    s.profilesPerBurst = ReadIn<double>(system, "Setup", "ProfilesPerBurst", 0.0);
    s.commentLine1 = TextIn(system, "Setup", "CommentLine1");
    s.applicationVersion = TextIn(system, "Other", "ApplicationVersion");
    return s;
}

std::string SummaryFrequencyText(int code) {
    const std::string xml = XmlFrequencyText(code);
    // An unknown code stays empty instead of becoming a lone " kHz"; code 2 gives "750 kHz".
    return xml.empty() ? xml : xml + " kHz";
}

std::string XmlFrequencyText(int code) {
    static constexpr const char* kTexts[] = {"3000", "1500", "750",  "500",
                                             "250",  "1000", "5000", "125"};
    if (code < 0 || code > 7)
        return {};
    return kTexts[code];
}

std::string FpxFrequencyText(int code) {
    static constexpr const char* kTexts[] = {"3 MHz",   "1.5 MHz", "750 kHz", "500 kHz",
                                             "250 kHz", "1 MHz",   "125 kHz"};
    if (code < 0 || code > 6)
        return {};
    return kTexts[code];
}

// With start edge 0 the first station is LEW and other edges are REW. With start edge 1 the last
// station is LEW: of 20 stations, 19 is LEW and 0 is REW. Any other start edge gives REW.
std::string EdgeName(int station, int count, bool isEdge, int startEdge) {
    if (!isEdge)
        return {};
    if (startEdge == 0)
        return station == 0 ? "LEW" : "REW";
    if (startEdge == 1)
        return station == count - 1 ? "LEW" : "REW";
    return "REW";
}

int RoundCount(double value) {
    if (!std::isfinite(value))
        return 0;
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined. 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::round(std::clamp(value, -1e6, 1e6)));
}

double StationSeries::Sum() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Goes by the valid mark, not the missing mark, so a value that At returns and a table
        // prints can still be left out of the total.
        if (valid[i])
            sum += values[i];
    }
    return sum;
}

const CField* FindExportField(const COrvProcessedData& data, std::string_view name) {
    // The profile fields are searched first, so a name present in both tables resolves to the
    // profile field.
    if (const CField* f = data.ProfileFields().Find(name))
        return f;
    return data.CellFields().Find(name);
}

ExportStations::ExportStations(const COrvProcessedData& data) : data_(data) {
    // The smaller count keeps a station index within both the station list and the station table.
    count_ = std::min(data.StationCount(), static_cast<int>(data.StationTable().Rows()));
    // Must follow count_, which sets the length of the series Column returns.
    isEdge_ = Column(station_column::kIsEdge, ExportUnit::Storage);
}

StationSeries ExportStations::Column(std::string_view field, ExportUnit unit) const {
    StationSeries s;
    const auto n = static_cast<std::size_t>(count_);
    // Every row starts out missing, so an absent column, or rows past the end of a short one, need
    // no further handling.
    s.values.assign(n, kMissingValue);
    s.valid.assign(n, false);
    s.missing.assign(n, true);
    const DoubleArray* column = data_.StationTable().Column(field);
    const CField* f = FindExportField(data_, field);
    if (f)
        s.unit = unit == ExportUnit::Display ? f->DisplayUnitName() : f->StorageUnit().Name();
    if (!column)
        return s;
    for (std::size_t i = 0; i < n && i < column->Count(); ++i) {
        const std::optional<double> stored = StoredValue(*column, i);
        if (!stored)
            continue;
        double v = *stored;
        // Only a known field can be converted: 2 m becomes 6.56 when its display unit is feet.
        // Without a field entry the stored number is passed on and the unit name stays empty.
        if (f && unit == ExportUnit::Display)
            v = UnitCatalogue::Convert(v, f->StorageUnit(), f->DisplayUnit());
        s.values[i] = v;
        // Valid and missing are separate marks. A stored 0 without its valid mark is neither valid
        // nor missing: it is shown but not summed.
        s.valid[i] = column->IsValid(i);
        s.missing[i] = false;
    }
    return s;
}

bool ExportStations::IsEdge(int station) const {
    const auto i = static_cast<std::size_t>(station);
    // The flag is stored as a double, hence the threshold. The station must lie within 0 to
    // Count() - 1, as nothing checks it here.
    return isEdge_.valid[i] && isEdge_.values[i] > 0.5;
}

std::int32_t ExportStations::FirstRow(int station) const {
    return data_.Stations()[static_cast<std::size_t>(station)].startProfile;
}

std::int32_t ExportStations::LastRow(int station) const {
    return data_.Stations()[static_cast<std::size_t>(station)].endProfile;
}

std::int64_t ExportStations::DurationSeconds(int station, int averagingInterval) const {
    const std::int64_t first = FirstRow(station);
    const std::int64_t last = LastRow(station);
    if (first == kNoProfile || last == kNoProfile)
        return 0;
    // Both end rows count, hence the + 1: rows 40 to 79 at 5 s give 200 s. The 64 bit operands
    // keep the product from overflowing an int.
    return (last - first + 1) * averagingInterval;
}

std::string FormatPackedDate(double packed) {
    const PackedParts p = UnpackDigits(packed);
    // Parts 24, 3 and 7 print as "07/03/24"; the year is not padded.
    return Format("%02d/%02d/%d", p.low, p.middle, p.high);
}

std::string FormatPackedTime(double packed) {
    const PackedParts p = UnpackDigits(packed);
    if (p.high > 24 || p.middle > 60 || p.low > 60)
        return {};
    return Format("%02d:%02d:%02d", p.high, p.middle, p.low);
}

double PackedDateOfRow(const COrvProcessedData& data, int row) {
    const DoubleArray* dates = data.Profiles().Column("ProfileDate");
    // The row is tested for a negative value before the cast below, which would turn it into a
    // huge index.
    if (!dates || data.StationCount() <= 2 || row < 0)
        return 0.0;
    const auto r = static_cast<std::size_t>(row);
    if (r >= dates->Count() || !dates->IsValid(r))
        return 0.0;
    return dates->Value(r);
}

double EarliestPackedTime(const COrvProcessedData& data) {
    const DoubleArray* times = data.Profiles().Column("ProfileTime");
    return times ? times->Minimum().value_or(0.0) : 0.0;
}

double LatestPackedTime(const COrvProcessedData& data) {
    const DoubleArray* times = data.Profiles().Column("ProfileTime");
    return times ? times->Maximum().value_or(0.0) : 0.0;
}

std::string Fixed(double value, int decimals) {
    // The inner call builds the pattern, "%.2f" for two decimals, and the outer one applies it.
    return Format(Format("%%.%df", decimals), value);
}

std::optional<double> StoredValue(const DoubleArray& column, std::size_t row) {
    const double v = column.Value(row);
    // Both tests are needed: the marker alone may be a genuine value when its row is valid, and an
    // unmarked row may hold a number worth showing.
    if (!column.IsValid(row) && v == kMissingValue)
        return std::nullopt;
    return v;
}

std::string FixedOrDash(std::optional<double> value, int width, int decimals) {
    if (!value)
        return Format(Format("%%%ds", width), "-");
    return Format(Format("%%%d.%df", width, decimals), *value);
}

std::string FixedOrEmpty(std::optional<double> value, int decimals) {
    return value ? Fixed(*value, decimals) : std::string();
}

// The minuend comes first: Difference(5, 3) is 2.
std::optional<double> Difference(std::optional<double> b, std::optional<double> a) {
    if (!a || !b)
        return std::nullopt;
    return *b - *a;
}

}  // namespace tarvik
