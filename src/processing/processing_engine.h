#pragma once
// The processing pass over the data document's tables: corrected velocities per profile,
// station means, the extrapolated station velocity, discharges and uncertainty.
#include "components/collection.h"
#include "processing/processing_params.h"
#include "processing/processing_store.h"
#include "processing/profile_curve.h"
#include "processing/uncertainty.h"

namespace tarvik {

// What a pass over some of the profiles may take as done for the others.
enum class OutsideRange {
    // Their cells are as processed, but the station means are computed again from them.
    Processed,
    // Their rows, cells and the cell means of the stations holding none of the range's
    // profiles are what a pass over every profile would write: those means are kept.
    Current,
};

// Profiles first .. first + count - 1: raw rows copied, overrides applied, velocities
// corrected and the profile prepared; then the station steps for all stations. Nothing
// happens when count is 0 or less.
void ComputeProfilesAndStations(ProcessingStore& store, const ProcessingParams& p, int first,
                                int count, OutsideRange outside = OutsideRange::Processed);

// After one profile was appended as the last row: processes that profile and the stations it
// can affect. The results equal those of processing every profile.
void ProcessAppendedProfile(ProcessingStore& store, const ProcessingParams& p);

// Profile preparation of every profile (water depth, strips, cell positions, speeds) without
// recopying raw values, then the station steps.
void UpdateStations(ProcessingStore& store, const ProcessingParams& p);

// The two uncertainty estimates, written into target ("UncertaintyISO", "UncertaintyNN").
void ComputeUncertainty(ProcessingStore& store, const ProcessingParams& p, Collection& target);
struct UncertaintyPair {
    UncertaintyResult iso;
    UncertaintyResult nn;
};
UncertaintyPair EstimateUncertainty(ProcessingStore& store, const ProcessingParams& p);

// The extrapolated profile of a station for the profile graph.
ProfileCurves ProfileCurve(ProcessingStore& store, const ProcessingParams& p, int station,
                           int points, double velocityFactor, double depthFactor);

}  // namespace tarvik
