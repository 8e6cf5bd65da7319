/*
 * Turns a processed measurement into a tree with one entry under "Measurements" and saves it
 * through the collection's own file writing. The entry names the file and the instrument, carries
 * copies of the settings and system trees, and has a sample table with a single row. That row
 * takes its sums from the station columns and its times from the packed dates and times of the
 * sample table. BuildTree gathers all of it; Write adds the save and the error text.
 */
#include "export/fpx_export.h"

#include <cstdint>
#include <system_error>

#include "components/dates.h"
#include "components/text_format.h"
#include "export/orv_exporter_values.h"
#include "export/station_values.h"

namespace tarvik {

double PackedToAutomationDate(double packedDate, double packedTime) {
    const PackedParts d = UnpackDigits(packedDate);
    const PackedParts t = UnpackDigits(packedTime);
    // The date's high, middle and low parts are year, month and day, the time's are hours, minutes
    // and seconds.
    const auto date = ToAutomationDate({d.high, d.middle, d.low, t.high, t.middle, t.low, 0});
    return date.value_or(0.0);
}

CollectionPtr COrvFpxExport::BuildTree() const {
    const ExportSettings s = ReadExportSettings(*data_.SettingsTree(), *data_.SystemTree());

    auto root = Collection::Create();
    root->SetItem("FpxVersion", Variant("1.0"));
    auto measurement = Collection::Create();
    root->CreateNode("Measurements")->AddNode(measurement, "");
    measurement->SetItem("FileName", Variant(path_.filename().string()));
    // The full path: a relative one means nothing to the program that reads the exchange file.
    std::error_code ec;
    // Normalising is textual: "out/../a.fpx" seen from "/data" becomes "/data/a.fpx". If absolute
    // fails it returns an empty path, so the next line falls back to the path as given.
    const std::filesystem::path full = std::filesystem::absolute(path_, ec).lexically_normal();
    measurement->SetItem("FilePath", Variant(ec ? path_.string() : full.string()));
    measurement->SetItem("ApplicationName", Variant("Tarvik Measurement"));
    measurement->SetItem("SystemType", Variant("ORV"));
    measurement->SetItem("SystemFrequency", Variant(FpxFrequencyText(s.systemFreq)));
    measurement->SetItem("SerialNumber", Variant(s.serialNumber));
    measurement->SetItem("FlowDataType", Variant("InstantaneousQ"));

    auto collection = Collection::Create();
    collection->SetAt("Settings", data_.SettingsTree()->Clone());
    collection->SetAt("System", data_.SystemTree()->Clone());
    measurement->SetAt("Collection", collection);

    auto table = measurement->CreateNode("SampleTable");
    table->SetItem("SampleCount", Variant(std::int32_t{1}));

    const ExportStations st(data_);
    const StationValues v = ReadStationValues(st, ExportUnit::Storage);
    const double width = v.WidthSum();
    const double areaSum = v.area.Sum();
    const double dischargeSum = v.discharge.Sum();

    struct FieldInfo {
        const char* name;
        const char* unit;
        const char* type;
    };
    // Describes the columns of the sample row filled in below, so a name changed here must change
    // there too, and the unit must match the storage unit.
    static constexpr FieldInfo kFields[] = {
        {"SampleNumber", "", "LONG"},      {"Time", "", "VariantDate"},
        {"Duration", "s", "DOUBLE"},       {"Width", "m", "DOUBLE"},
        {"Stage", "m", "DOUBLE"},          {"Area", "m2", "DOUBLE"},
        {"MeanVelocity", "m/s", "DOUBLE"}, {"TotalDischarge", "cms", "DOUBLE"},
    };
    auto structure = table->CreateNode("SampleStructure");
    for (const FieldInfo& f : kFields) {
        auto node = structure->CreateNode(f.name);
        node->SetItem("Unit", Variant(f.unit));
        node->SetItem("Type", Variant(f.type));
    }

    const int n = data_.StationCount();
    const double startTime =
        PackedToAutomationDate(PackedDateOfRow(data_, 1), EarliestPackedTime(data_));
    const double endTime =
        PackedToAutomationDate(PackedDateOfRow(data_, n - 2), LatestPackedTime(data_));

    auto sample = Collection::Create();
    table->CreateNode("Samples")->AddNode(sample, "");
    sample->SetItem("SampleNumber", Variant(std::int32_t{1}));
    sample->SetItem("Time", Variant(startTime));
    // Automation dates count days, so the difference is scaled to seconds: 0.01 days gives 864 s,
    // plus the fixed 5 s.
    sample->SetItem("Duration", Variant((endTime - startTime) * 86400.0 + 5.0));
    sample->SetItem("Width", Variant(width));
    sample->SetItem("Stage", Variant(0.0));
    sample->SetItem("Area", Variant(areaSum));
    // Mean over the whole section: 12 m3/s through 8 m2 gives 1.5 m/s. The test keeps a section
    // without area from dividing by zero.
    sample->SetItem("MeanVelocity", Variant(areaSum > 0.0 ? dischargeSum / areaSum : 0.0));
    sample->SetItem("TotalDischarge", Variant(dischargeSum));
    return root;
}

// The tree names the constructor's path while the file goes to this one, so callers pass the same
// path to both.
bool COrvFpxExport::Write(const std::filesystem::path& path) {
    lastError_.clear();
    if (!BuildTree()->SaveToFile(path)) {
        lastError_ = Format("Unable to create file: %s", path.string());
        return false;
    }
    return true;
}

}  // namespace tarvik
