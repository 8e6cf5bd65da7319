// The velocity profile listings: true (".true"), normalized (".norm") and raw (".raw").
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "components/dates.h"
#include "components/text_format.h"
#include "export/orv_exporter.h"
#include "export/station_values.h"

namespace tarvik {

namespace {

// The listings step in 12 characters: a name of 11 characters and its "|" in the header, or one
// F12 value in a row. A change of width here must go together with the header texts.
std::string F12(double v) {
    return Format("%12.2f", v);
}

// A value scaled into the listing's unit in F12, "-" in its place where there is none.
std::string F12(std::optional<double> v, double factor = 1.0) {
    // The factor touches only a value that exists, so a missing one stays missing instead of
    // becoming a scaled zero. With a factor of 3.0, 1.5 gives "4.50" and no value gives "-", both
    // filled to 12 characters.
    return FixedOrDash(v ? std::optional<double>(*v * factor) : std::nullopt, 12, 2);
}

// A cell value in F12 as stored, "-" for the missing-value marker.
std::string F12(const DoubleArray& column, std::size_t row, double factor = 1.0) {
    return F12(StoredValue(column, row), factor);
}

// The fixed header parts of one listing: the lead stands once, the block once for each cell.
// ruleLead and ruleBlock are the lengths of those texts and must follow them: for the true listing
// 17 + 12 = 29 and 3 * 12 = 36. Only head1Block goes through Format, with the cell number as its
// one argument.
struct ListingLayout {
    const char* title;
    const char* head1Lead;
    const char* head1Block;
    const char* head2Lead;
    const char* head2Block;
    int ruleLead;
    int ruleBlock;
};

// Rows of a cell table column, 0 when absent.
std::size_t RowsOf(const DoubleArray* column) {
    return column ? column->Count() : 0;
}

// The cells a listing has columns for: those of the station with the most, as stations
// measured with different setups hold different numbers of cells.
int ListedCells(const COrvProcessedData& data) {
    std::size_t cells = 0;
    for (int s = 0; s < data.StationCellTableCount(); ++s)
        cells = std::max(cells, RowsOf(data.StationCells(s).Column("Speed")));
    return static_cast<int>(cells);
}

}  // namespace

bool COrvExporter::WriteTrueProfiles(ExportFile& file) {
    return WriteListing(file, Listing::True);
}

bool COrvExporter::WriteNormalizedProfiles(ExportFile& file) {
    return WriteListing(file, Listing::Normalized);
}

bool COrvExporter::WriteRawProfiles(ExportFile& file) {
    return WriteListing(file, Listing::Raw);
}

bool COrvExporter::WriteListing(ExportFile& file, Listing kind) {
    static constexpr ListingLayout kTrue = {"TRUE VELOCITY PROFILE DATA",
                                            "   Distance from|Total depth|",
                                            "               Cell %3d            |",
                                            "initial position|   of water|",
                                            "      Depth|      Speed|  Direction|",
                                            29,
                                            36};
    static constexpr ListingLayout kNorm = {"NORMALIZED VELOCITY PROFILE DATA",
                                            "   Distance from|Total depth|",
                                            "         Cell %3d      |",
                                            "initial position|   of water|",
                                            "      Depth|      Speed|",
                                            29,
                                            24};
    static constexpr ListingLayout kRaw = {
        "TRUE VELOCITY PROFILE DATA",
        "     Profile       |   Distance from|Total depth|           |",
        "                     Cell %3d                  |",
        "    Date/Time      |initial position|   of water|    Heading|",
        "      Depth|  Velocity1|  Velocity2|  Velocity3|",
        61,
        48};
    const ListingLayout& l = kind == Listing::True ? kTrue : kind == Listing::Raw ? kRaw : kNorm;
    const UnitFactors u = UnitFactorsFor(Settings().unitSystem);
    const ExportStations stations(data_);

    const int cells = ListedCells(data_);

    std::string head1 = l.head1Lead;
    std::string head2 = l.head2Lead;
    std::string units;
    if (kind == Listing::Raw)
        units = Format("dd/mm/yyyy hh:mm:ss|%16s|%11s|%11s|", u.lengthUnit, u.lengthUnit, "deg");
    else
        units = Format("%16s|%11s|", u.lengthUnit, u.lengthUnit);
    std::string rule(static_cast<std::size_t>(l.ruleLead), '-');
    for (int c = 1; c <= cells; ++c) {
        head1 += Format(l.head1Block, c);
        head2 += l.head2Block;
        if (kind == Listing::True)
            units += Format("%11s|%11s|%11s|", u.lengthUnit, u.velocityUnit, "deg");
        else if (kind == Listing::Normalized)
            units += Format("%11s|%11s|", u.lengthUnit, u.velocityUnit);
        else
            units += Format("%11s|%11s|%11s|%11s|", u.lengthUnit, u.velocityUnit, u.velocityUnit,
                            u.velocityUnit);
        rule.append(static_cast<std::size_t>(l.ruleBlock), '-');
    }

    file.Line(l.title);
    file.Line("");
    file.Line(head1);
    file.Line(head2);
    file.Line(units);
    file.Line(rule);
    for (int s = 0; s < stations.Count(); ++s) {
        if (kind == Listing::Raw)
            WriteRawLine(file, stations, s);
        else
            WriteProfileLine(file, kind, stations, s);
    }
    return true;
}

// Writes exactly one line for the station, even when it has no cells to show. Unlike the raw
// listing, the line simply ends after the last valid cell.
void COrvExporter::WriteProfileLine(ExportFile& file, Listing kind, const ExportStations& stations,
                                    int station) {
    const UnitFactors u = UnitFactorsFor(Settings().unitSystem);
    const auto k = static_cast<std::size_t>(station);
    // The columns are read as stored and scaled by u when printed. Reading them in display units
    // here would apply the factor twice.
    const StationSeries location = stations.Column(station_column::kLocation, ExportUnit::Storage);
    const StationSeries depth = stations.Column(station_column::kDepth, ExportUnit::Storage);
    const StationSeries valid = stations.Column(station_column::kValidCells, ExportUnit::Storage);

    // The four blanks and the 12 characters of the location fill the 16 characters of "initial
    // position", so that the numbers end below the last letter of their column names.
    std::string line = "    " + F12(location.At(k), u.length) + F12(depth.At(k), u.length);
    const CColumnTable& cells = data_.StationCells(station);
    const DoubleArray* cellDepth = cells.Column("CellLocation");
    const DoubleArray* speed = cells.Column(kind == Listing::True ? "Speed" : "CorrectedSpeed");
    const DoubleArray* direction = cells.Column("Direction");
    // An edge, or a station without the depth or speed column, keeps only its location and depth.
    if (!stations.IsEdge(station) && cellDepth && speed) {
        const std::size_t rows = std::min(cellDepth->Count(), speed->Count());
        const int n = RoundCount(valid[k]);
        // n > 0 is tested before the cast, because a negative count would turn into a huge
        // unsigned one. With 12 valid cells and 20 rows 12 groups are written; with 12 and 8 rows,
        // 8.
        for (std::size_t r = 0; n > 0 && r < static_cast<std::size_t>(n) && r < rows; ++r) {
            line += F12(*cellDepth, r, u.length) + F12(*speed, r, u.velocity);
            // rows covers only the depth and speed columns, so the direction needs its own bound.
            // A "-" in its place keeps the following cells in their columns.
            if (kind == Listing::True)
                line += direction && r < direction->Count() ? F12(*direction, r)
                                                            : F12(std::optional<double>());
        }
    }
    file.Line(line);
}

void COrvExporter::WriteRawLine(ExportFile& file, const ExportStations& stations, int station) {
    const UnitFactors u = UnitFactorsFor(Settings().unitSystem);
    const auto k = static_cast<std::size_t>(station);
    const StationSeries location = stations.Column(station_column::kLocation, ExportUnit::Storage);
    const StationSeries depth = stations.Column(station_column::kDepth, ExportUnit::Storage);
    const StationSeries valid = stations.Column(station_column::kValidCells, ExportUnit::Storage);
    const int validCells = RoundCount(valid[k]);
    const bool edge = stations.IsEdge(station);

    const int cells = ListedCells(data_);
    const CColumnTable& samples = data_.Profiles();
    const DoubleArray* dates = samples.Column("ProfileDate");
    const DoubleArray* times = samples.Column("ProfileTime");
    const DoubleArray* headings = samples.Column("Heading");
    const auto packed = [](const DoubleArray* column, std::size_t row) {
        return column && row < column->Count() && column->IsValid(row) ? column->Value(row) : 0.0;
    };

    const int first = std::max(stations.FirstRow(station), 0);
    const int last = std::min(stations.LastRow(station),
                              std::min(data_.ProfileCount(), data_.CellTableCount()) - 1);
    for (int row = first; row <= last && stations.FirstRow(station) != kNoProfile; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const PackedParts d = UnpackDigits(packed(dates, r));
        const PackedParts t = UnpackDigits(packed(times, r));
        const std::optional<double> heading =
            headings && r < headings->Count() ? StoredValue(*headings, r) : 0.0;
        std::string line = Format("%02d/%02d/%4d %02d:%02d:%02d     ", d.low, d.middle, d.high,
                                  t.high, t.middle, t.low) +
                           F12(location.At(k), u.length) + F12(depth.At(k), u.length) +
                           (heading ? Format("       %5.1f", *heading) : Format("%12s", "-"));

        const CColumnTable& table = data_.Cells(row);
        const DoubleArray* cellDepth = table.Column("CellLocation");
        const int velocity = table.Find("Velocity");
        if (!edge && cellDepth && velocity >= 0 && velocity + 2 < table.ColumnCount()) {
            const DoubleArray* v[3] = {&table.Entry(velocity).data, &table.Entry(velocity + 1).data,
                                       &table.Entry(velocity + 2).data};
            const std::size_t rows = std::min(static_cast<std::size_t>(cells), table.Rows());
            for (std::size_t c = 0; c < rows; ++c) {
                line += F12(*cellDepth, c, u.length);
                for (const DoubleArray* component : v) {
                    line += static_cast<int>(c) < validCells ? F12(*component, c, u.velocity)
                                                             : F12(999.0);
                }
            }
        }
        file.Line(line);
    }
}

}  // namespace tarvik
