#pragma once
// The station's vertical velocity profile reduced to a depth-averaged velocity: the measured
// middle layer (optionally with the shallow-water cell), and the top and bottom layers
// extrapolated by a constant or a power law, under open water or ice.
#include <cstdint>
#include <span>

#include "processing/column_ref.h"
#include "processing/processing_params.h"

namespace tarvik {

// The station row values the evaluation reads.
struct StationProfileInputs {
    double waterDepth = 0.0;
    double sensorDepth = 0.0;
    double iceDepth = 0.0;
    double slushDepth = 0.0;
    double surfaceType = 0.0;
    double velCorrFactor = 1.0;
    std::span<const double> btDepth;  // station means per beam (empty without bottom tracking)
    std::span<const std::uint8_t> btDepthMask;
};

// The station cell columns the evaluation reads; with the shallow-water row it is row 0.
struct StationCellsView {
    int rows = 0;
    bool shallowWaterRow = false;
    ColumnRef x;                     // first velocity column
    ColumnRef y;                     // second velocity column
    std::span<const ColumnRef> snr;  // per beam
};

struct Velocity2 {
    double x = 0.0;
    double y = 0.0;
    std::uint8_t mask = 0;
};

struct StationVelocityRecord {
    int shallowWaterUsed = 0;
    int cellsUsed = 0;              // regular cells in the measured layer
    double topOfMeasured = 0.0;     // depth below the surface, m
    double bottomOfMeasured = 0.0;  // depth below the surface, m
    Velocity2 mean;
    Velocity2 top;
    Velocity2 middle;
    Velocity2 bottom;
};

// The bottom layer's settings: the top's when the bottom follows the top.
struct LayerFit {
    int fitType = 1;
    double exponent = 1.0 / 6.0;
    int entireProfile = 0;
    int numCells = 1;
};
LayerFit TopFit(const ExtrapolationSettings& e);
LayerFit BottomFit(const ExtrapolationSettings& e);

// The ice bottom: max(IceDepth, SlushDepth) under a surface of ice (type above 0.5) with a
// positive ice or slush depth, else 0.
double IceBottom(double surfaceType, double iceDepth, double slushDepth);

// Truncation toward zero; NaN gives 0 and values beyond the range are clamped.
int TruncateToInt(double v);

// The smallest of the per-beam bottom depths: every beam has the station's depth, or without
// one (not above 0) and with bottom tracking its bottom-track depth + sensor depth (0 when
// missing).
double SmallestBeamDepth(const StationProfileInputs& in, const ProcessingParams& p);

// Whether the station's shallow-water cell joins the station means.
bool ShallowWaterCellAccepted(const StationProfileInputs& in, const StationCellsView& cells,
                              const ProcessingParams& p, const CellGeometry& g,
                              double maxSwVelocity);

// The station velocity record, mean included.
StationVelocityRecord EvaluateStationProfile(const StationProfileInputs& in,
                                             const StationCellsView& cells,
                                             const ProcessingParams& p, const CellGeometry& g,
                                             double maxSwVelocity);

// The normal and derived speeds stored in the station row.
struct StationSpeeds {
    double corrTop = 0.0;
    double corrMiddle = 0.0;
    double corrBottom = 0.0;
    double corrMean = 0.0;
    double meanSpeed = 0.0;
    double meanDirection = 0.0;
    double corrMeanAlong = 0.0;  // second component of "CorrMeanVel"
    std::uint8_t mask = 0;       // mask of every derived value
};
StationSpeeds DeriveStationSpeeds(const StationVelocityRecord& r, double azimuth);

}  // namespace tarvik
