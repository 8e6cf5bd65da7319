#pragma once
// What the summary, the XML and FPX exports, the listings and the report tree read from a
// measurement: the settings values with their defaults, the unit factors, the frequency texts,
// the edge rule, the station columns in a chosen unit and the packed dates and times.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

// Length, velocity and discharge factors from metric storage into the display unit system.
struct UnitFactors {
    double length = 1.0;
    double velocity = 1.0;
    double discharge = 1.0;
    std::string lengthUnit = "m";
    std::string velocityUnit = "m/s";
    std::string dischargeUnit = "m^3/s";
};
// 0 selects English units, any other value metric units.
UnitFactors UnitFactorsFor(int unitSystem);

// The measurement and instrument settings the exports print.
struct ExportSettings {
    int unitSystem = 1;
    int dischargeMode = 1;  // as read: kDefaultDischargeMode when absent
    int startEdge = 0;
    double magneticDeclination = 0.0;
    std::string siteName, siteNumber, siteLocation, party, boat, weather, siteComments;
    std::uint16_t measurementNumber = 0;
    double ratedDischargeInM3 = 0.0;
    double azimuth = 0.0;
    std::string serialNumber;
    int softwareVersion = 0;
    int systemFreq = 0;
    int numberOfCells = 0;
    std::int16_t cellSizeInCm = 0;
    std::int16_t blankingDistanceInCm = 0;
    double salinity = 0.0;
    std::uint16_t averagingInterval = 0;
    double profilesPerBurst = 0.0;
    std::string commentLine1;
    std::string applicationVersion;

    const char* MeasurementMode() const { return dischargeMode != 0 ? "Discharge" : "General"; }
};
// Reads without creating anything: absent nodes and keys give the defaults.
ExportSettings ReadExportSettings(const Collection& settings, const Collection& system);

// "3000 kHz" ... by "SystemFreq"; empty for an unknown code.
std::string SummaryFrequencyText(int code);
// "3000" ... (the XML element's value, unit "kHz"); empty for an unknown code.
std::string XmlFrequencyText(int code);
// "3 MHz" ... as the flow exchange file names them; empty for a code above 6.
std::string FpxFrequencyText(int code);

// "LEW" or "REW" for an edge station by the start edge; empty for other stations.
std::string EdgeName(int station, int count, bool isEdge, int startEdge);

// Whole number with halves away from zero, as counts of valid cells are taken.
int RoundCount(double value);

// One station column: the values as processing stored them, in the requested unit. A value
// without its valid mark keeps what was stored there (0 for a mean over no valid value); only
// the missing-value marker itself, or an absent column, is no value at all.
struct StationSeries {
    std::vector<double> values;
    std::vector<bool> valid;
    std::vector<bool> missing;
    std::string unit;  // name of the unit the values are in
    double operator[](std::size_t i) const { return values[i]; }
    // The value, none where missing.
    std::optional<double> At(std::size_t i) const {
        return missing[i] ? std::nullopt : std::optional<double>(values[i]);
    }
    // Sum of the valid values (a missing value adds nothing).
    double Sum() const;
};

// A stored table value, none for the missing-value marker with its mask cleared.
std::optional<double> StoredValue(const DoubleArray& column, std::size_t row);

// "%.<decimals>f" right-aligned in width, or "-" right-aligned there for no value.
std::string FixedOrDash(std::optional<double> value, int width, int decimals);
// "%.<decimals>f", or an empty text for no value.
std::string FixedOrEmpty(std::optional<double> value, int decimals);
// b - a, none when either is none.
std::optional<double> Difference(std::optional<double> b, std::optional<double> a);

enum class ExportUnit {
    Display,  // the field's own (display) unit
    Storage,  // the metric unit the values are stored in
};

// The station-level view of the document the exports walk.
class ExportStations {
  public:
    explicit ExportStations(const COrvProcessedData& data);

    // Stations that have a station table row, in station order.
    int Count() const { return count_; }
    // Station column in the unit; an absent column reads as all missing.
    StationSeries Column(std::string_view field, ExportUnit unit) const;
    bool IsEdge(int station) const;
    // First and last sample row of the station (32767 for a station without samples).
    std::int32_t FirstRow(int station) const;
    std::int32_t LastRow(int station) const;
    // (last - first + 1) x interval, 0 for a station without samples.
    std::int64_t DurationSeconds(int station, int averagingInterval) const;

  private:
    const COrvProcessedData& data_;
    int count_ = 0;
    StationSeries isEdge_;
};

// The field of that name in the profile or cell field table, nullptr when absent.
const CField* FindExportField(const COrvProcessedData& data, std::string_view name);

// Packed date "dd/mm/y" (0 gives "00/00/0") and time "hh:mm:ss" (empty when the hours exceed
// 24 or the minutes or seconds exceed 60).
std::string FormatPackedDate(double packed);
std::string FormatPackedTime(double packed);

// Packed "ProfileDate" of a sample row, taken only when the sample table has the column, the
// measurement has more than two stations and the row holds a value; otherwise 0.
double PackedDateOfRow(const COrvProcessedData& data, int row);
// Smallest and largest packed "ProfileTime" of the sample table; 0 when none is valid.
double EarliestPackedTime(const COrvProcessedData& data);
double LatestPackedTime(const COrvProcessedData& data);

// "%.2f" and friends through the checked formatter.
std::string Fixed(double value, int decimals);

}  // namespace tarvik
