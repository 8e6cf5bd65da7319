// The discharge measurement summary (".rpt").
#include <optional>
#include <string>

#include "components/text_format.h"
#include "export/orv_exporter.h"
#include "export/station_values.h"

namespace tarvik {

namespace {

// As wide as a table row: a 4 character edge label and ten columns of 12, 4 + 120 = 124. Adding a
// column means changing this, both heading lines, the unit line and the totals line.
const std::string kRule(124, '-');

// The inner call builds "%12.2f", the outer one applies it: 3.14159 becomes "3.14" after eight
// blanks. The width is a minimum, so a longer number pushes the rest of its row to the right.
std::string F12(double v) {
    return Format(Format("%%%d.2f", 12), v);
}

// A station value in F12, "-" in its place where there is none.
std::string F12(std::optional<double> v) {
    return FixedOrDash(v, 12, 2);
}

}  // namespace

// Each part returns true, so all three run in this order; a failed write shows up only when the
// file is closed.
bool COrvExporter::WriteDischargeSummary(ExportFile& file) {
    return WriteSummaryHeader(file) && WriteResultsTable(file) && WriteNotes(file);
}

bool COrvExporter::WriteSummaryHeader(ExportFile& file) {
    const ExportSettings s = Settings();
    const UnitFactors u = UnitFactorsFor(s.unitSystem);
    // Line puts the line break before its text, so the file opens with an empty line and the
    // closing Line("") of each part ends the line before it.
    file.Line("DISCHARGE MEASUREMENT SUMMARY");
    file.Line(Format("Start Date: %s", FormatPackedDate(PackedDateOfRow(data_, 1))));
    file.Line(Format("Start Time: %s", FormatPackedTime(EarliestPackedTime(data_))));
    file.Line(Format("End Time: %s", FormatPackedTime(LatestPackedTime(data_))));
    file.Line("");
    file.Line("SITE INFORMATION");
    file.Line(Format("Site Name: %s", s.siteName));
    file.Line(Format("Site Number: %s", s.siteNumber));
    file.Line(Format("Site Location: %s", s.siteLocation));
    file.Line("");
    file.Line("MEASUREMENT INFORMATION");
    file.Line(Format("Measurement #: %d", s.measurementNumber));
    file.Line("");
    file.Line("PERSONNEL AND EQUIPMENT");
    file.Line(Format("Party: %s", s.party));
    file.Line(Format("Boat/Motor/Platform: %s", s.boat));
    file.Line("");
    file.Line("RATING INFORMATION");
    // The rating is stored in m^3/s; in English units 10 becomes 353.15 cfs.
    file.Line(
        Format("Rating Discharge: %.2f %s", s.ratedDischargeInM3 * u.discharge, u.dischargeUnit));
    file.Line("");
    file.Line("SYSTEM INFORMATION");
    file.Line(Format("Serial #: %s", s.serialNumber));
    file.Line(Format("Firmware Version: %.1f", s.softwareVersion * 0.1));
    file.Line(Format("System Frequency: %s", SummaryFrequencyText(s.systemFreq)));
    file.Line(Format("Corrantis Ver: %s", s.applicationVersion));
    file.Line("");
    file.Line("SYSTEM SETUP");
    file.Line(Format("# of Cells: %d", s.numberOfCells));
    // Centimetres go to metres first, then to the display unit: 50 prints as "0.50 m" or "1.64
    // ft".
    file.Line(Format("Cell Size: %.2f %s", s.cellSizeInCm * 0.01 * u.length, u.lengthUnit));
    file.Line(Format("Blanking Distance: %.2f %s", s.blankingDistanceInCm * 0.01 * u.length,
                     u.lengthUnit));
    file.Line(Format("Measurement Mode: %s", s.MeasurementMode()));
    file.Line(Format("Azimuth: %.1f deg", s.azimuth));
    file.Line(Format("Magnetic Declination: %.1f deg", s.magneticDeclination));
    file.Line(Format("Salinity: %.1f ppt", s.salinity));
    file.Line("");
    return true;
}

bool COrvExporter::WriteResultsTable(ExportFile& file) {
    const ExportSettings s = Settings();
    const ExportStations st(data_);
    const StationValues v = ReadStationValues(st, ExportUnit::Display);

    file.Line("MEASUREMENT RESULTS");
    file.Line("");
    file.Line(
        "   Distance from             Total depth                    Ice         Ice        Mean"
        "    Velocity                        ");
    file.Line(
        "initial position       Width    of water        Time   thickness       depth    velocity"
        "  correction        Area   Discharge");
    file.Line(Format("%16s%12s%12s%12s%12s%12s%12s%12s%12s%12s", v.location.unit, v.location.unit,
                     v.depth.unit, "s", v.iceThickness.unit, v.iceDepth.unit, v.speed.unit,
                     v.factor.unit, v.area.unit, v.discharge.unit));
    file.Line(kRule);

    for (int i = 0; i < st.Count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const bool edge = st.IsEdge(i);
        std::string label = EdgeName(i, st.Count(), edge, s.startEdge);
        // Stations that are not edges have an empty name, and padding it to four blanks keeps
        // their columns in line.
        label.resize(4, ' ');
        const std::string time =
            edge ? Format("%12s", "-")
                 : Format(Format("%%%dd", 12), st.DurationSeconds(i, s.averagingInterval));
        // The order must follow the headings above. At gives no value only where the station has
        // none, which prints as "-"; a value stored without its valid mark is still printed.
        file.Line(label + F12(v.location.At(k)) + F12(v.Width(k)) + F12(v.depth.At(k)) + time +
                  F12(v.iceThickness.At(k)) + F12(v.iceDepth.At(k)) + F12(v.speed.At(k)) +
                  F12(v.factor.At(k)) + F12(v.area.At(k)) + F12(v.discharge.At(k)));
    }

    file.Line(kRule);
    std::string totals = "TOTALS";
    // The 16 characters span the label and location columns. After the width sum, six blank
    // columns skip depth, time, ice thickness, ice depth, velocity and correction, so area and
    // discharge land under their headings.
    totals.resize(16, ' ');
    file.Line(totals + F12(v.WidthSum()) + std::string(6 * 12, ' ') + F12(v.area.Sum()) +
              F12(v.discharge.Sum()));
    file.Line(kRule);
    file.Line("");
    return true;
}

bool COrvExporter::WriteNotes(ExportFile& file) {
    const ExportSettings s = Settings();
    file.Line("WEATHER");
    file.Line(s.weather);
    file.Line("");
    file.Line("COMMENTS");
    // This is the comment line from the instrument setup, not the site comments of the settings.
    file.Line(s.commentLine1);
    file.Line("");
    return true;
}

}  // namespace tarvik
