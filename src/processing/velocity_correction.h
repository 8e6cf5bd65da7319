#pragma once
// The per-profile velocity steps, working in place on a profile's cell columns: sound speed
// scaling, the declination rotation, bottom-track subtraction, cell positions and the derived
// speed, direction and normal component.
#include <span>
#include <string_view>

#include "processing/column_ref.h"
#include "processing/processing_params.h"

namespace tarvik {

// Multiplies every valid element by k; missing elements keep their value.
void ScaleValid(ColumnRef column, int rows, double k);

// Turns the first two velocity columns by the declination: x' = cos δ x + sin δ y,
// y' = cos δ y - sin δ x. A row with x or y missing becomes missing in every column.
void RotateByDeclination(std::span<const ColumnRef> velocity, int rows, double degrees);

// Bottom-track reference: subtracts bt[b] from every valid velocity of beam b. When any beam's
// bottom-track velocity is missing, every velocity of the profile becomes missing instead.
void SubtractBottomTrack(std::span<const ColumnRef> velocity, int rows, std::span<const double> bt,
                         std::span<const std::uint8_t> btMask);

// Marks every element missing (32767, mask 0).
void MarkMissing(ColumnRef column, int rows);

// The profile's water depth: the user's depth, or with no user depth (not above 0) and bottom
// tracking, the mean over the valid beams of (bottom-track depth + sensor depth).
MaskedValue ProfileWaterDepth(double userDepth, std::uint8_t userMask, bool bottomTrack,
                              std::span<const double> btDepth, std::span<const std::uint8_t> btMask,
                              double sensorDepth);

// "CellLocation" and "CellWidth" of every row; with the shallow-water row it is row 0.
void SetCellPositions(ColumnRef location, ColumnRef width, int rows, bool shallowWaterRow,
                      double sensorDepth, const CellGeometry& g);

struct SpeedAndDirection {
    double speed = 0.0;
    double direction = 0.0;  // degrees clockwise from north
};

// Speed and direction of (x east, y north).
SpeedAndDirection SpeedDirection(double x, double y);

// The component normal to the section of a velocity given by speed and direction.
double NormalComponent(double speed, double direction, double azimuth);

// "Speed", "Direction" and "CorrectedSpeed" of every row from the first two velocity columns.
void SetSpeedDirectionNormal(ColumnRef x, ColumnRef y, ColumnRef speed, ColumnRef direction,
                             ColumnRef corrected, int rows, double azimuth);

// True when the version text compares below "1.04": unsigned byte-wise over five bytes, the
// terminating zero of "1.04" included.
bool VersionBelowShallowWaterQualityRule(std::string_view version);

}  // namespace tarvik
