#pragma once
// The station results as the exports, the report, the data page and the command-line tool show
// them: the one place that knows the station table's result columns by name and reads a
// station's values from them.
#include <cstddef>
#include <optional>
#include <string_view>

#include "export/orv_exporter_values.h"

namespace tarvik {

// The station table's result columns.
namespace station_column {
inline constexpr std::string_view kLocation = "ProfileLocation";
inline constexpr std::string_view kStart = "ProfileStart";
inline constexpr std::string_view kEnd = "ProfileEnd";
inline constexpr std::string_view kDirection = "MeanPrfDirection";
inline constexpr std::string_view kTime = "ProfileTime";
inline constexpr std::string_view kDepth = "WaterDepth";
inline constexpr std::string_view kIceThickness = "IceThickness";
inline constexpr std::string_view kIceDepth = "IceDepth";
inline constexpr std::string_view kSlushDepth = "SlushDepth";
inline constexpr std::string_view kSurface = "SurfaceType";
inline constexpr std::string_view kSpeed = "CorrMeanSpeed";
inline constexpr std::string_view kFactor = "VelCorrFactor";
inline constexpr std::string_view kArea = "Area";
inline constexpr std::string_view kDischarge = "DischargeTotal";
inline constexpr std::string_view kDischargeTop = "DischargeTop";
inline constexpr std::string_view kDischargeMiddle = "DischargeMiddle";
inline constexpr std::string_view kDischargeBottom = "DischargeBottom";
inline constexpr std::string_view kShare = "PercentDischarge";
inline constexpr std::string_view kGauge = "GageHeight1";
inline constexpr std::string_view kIsEdge = "IsEdge";
inline constexpr std::string_view kValidCells = "TotalValidCells";
}  // namespace station_column

// Every station's results, one series per column.
struct StationValues {
    StationSeries location, start, end, direction, time, depth, iceThickness, iceDepth, slushDepth,
        surface, speed, factor, area, discharge, share, gauge, validCells;

    // end - start, none when either is none.
    std::optional<double> Width(std::size_t station) const {
        return Difference(end.At(station), start.At(station));
    }
    // Whether the station's width counts into the section's width.
    bool WidthCounts(std::size_t station) const {
        return start.valid[station] && end.valid[station];
    }
    // The section's width: the widths that count, summed.
    double WidthSum() const;
};

// Every result column of the stations in the unit; the station time (a packed clock time, no
// quantity) always as stored.
StationValues ReadStationValues(const ExportStations& stations, ExportUnit unit);

}  // namespace tarvik
