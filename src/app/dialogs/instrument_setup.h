#pragma once
// What the two instrument setup dialogs share: when the setup may not be edited, and the
// numbers as the operator sees them (metres or feet for the centimetres stored, degrees
// Fahrenheit for the Celsius stored in the feet unit system).
#include <string>
#include <string_view>

namespace tarvik {

class COrvProcessedData;
class COrvSystem;

// A stored measurement (its setup is the record of how it was measured) or data collection
// running (a write would wake the instrument and end the collection): shown, not edited.
bool SetupReadOnly(const COrvSystem& system);
// The note the dialogs show above their inputs when they are read-only; empty otherwise.
std::string SetupReadOnlyNote(const COrvSystem& system);

inline constexpr const char* kSetupCollectingNote =
    "Data collection is running: the setup is shown read-only, and OK closes without writing "
    "to the instrument.";
inline constexpr const char* kSetupStoredNote =
    "A stored measurement: its setup is shown read-only, as it was recorded.";

// Whether a station (not an edge) holds profiles. Each station keeps the profiling setup it
// was measured with, so a setup changed between stations measures only the stations to come.
bool HoldsMeasuredCells(const COrvProcessedData& data);
inline constexpr const char* kProfilingNextStationNote =
    "A changed setup measures the next station on: the stations recorded keep the cells, cell "
    "size, blanking distance, shallow-water ping and coordinate system they were measured "
    "with.";

// The leading number of a text as typed, 0 when there is none; a number too large for a double
// keeps its sign as the largest double, so that a range rule refuses it rather than wrapping.
double TypedNumber(std::string_view text);

// Lengths: centimetres shown in metres (x 0.01) or feet (x 0.0328084), rounded to the
// thousandth and written with 2 decimals; a shown length read back as metres x 100 or feet
// x 30.48.
std::string LengthText(double cm, bool metric);
double LengthCm(double shown, bool metric);
// Temperatures: degrees Celsius shown as they are or in Fahrenheit (C x 1.8 + 32), "%.2f".
std::string TemperatureText(double celsius, bool metric);
double TemperatureCelsius(double shown, bool metric);

}  // namespace tarvik
