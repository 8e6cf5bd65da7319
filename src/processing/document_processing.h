#pragma once
// Processing entry points on the data document beyond the pass it runs itself.
#include <optional>

#include "components/collection.h"
#include "processing/processing_params.h"
#include "processing/processing_store.h"
#include "processing/profile_curve.h"

namespace tarvik {

class COrvProcessedData;

// The processing parameters from the document's instrument trees.
ProcessingParams ReadProcessingParams(const COrvProcessedData& data);
// Those station s (a station table row) is processed with: its own profiling setup in place of
// the one in force; the parameters in force for a station without one or out of range.
ProcessingParams StationProcessingParams(const ProcessingParams& inForce,
                                         const COrvProcessedData& data, int station);

// After a sample was appended and converted as the last profile row: processes that profile
// and the stations it affects, with the same results as processing every profile. Used in
// place of processing all profiles after each sample; the instrument parameters are those the
// append read.
void ProcessAppendedSample(COrvProcessedData& data);
// The same with the parameters already read. Returns the cell extent the profile and its
// stations were processed with (that of the tables they read, which a pass over every profile
// shares only when no other table is smaller), or nothing when a new station order made it
// process every profile instead.
std::optional<CellExtent> ProcessAppendedSample(COrvProcessedData& data,
                                                const ProcessingParams& params);

// The two uncertainty estimates, as nodes "UncertaintyISO" and "UncertaintyNN" of target.
void ComputeUncertainty(COrvProcessedData& data, Collection& target);

// The extrapolated profile of a station for the profile graph: top, middle and bottom curves.
ProfileCurves ProfileCurve(COrvProcessedData& data, int station, int points, double velocityFactor,
                           double depthFactor);

}  // namespace tarvik
