#pragma once
// The numerical processing steps run by the data document. ProcessProfileRange has already
// sorted the stations, copied the raw rows and cells of the range into the processed tables
// and applied the user overrides when RunProcessingSteps is called.
#include "processing/processing_engine.h"
#include "processing/processing_params.h"
#include "processing/processing_store.h"

namespace tarvik {

class COrvProcessedData;

// Velocity corrections and profile preparation for profiles first..first+count-1, then the
// station averaging, evaluation and discharge for all stations. Called with count > 0.
void RunProcessingSteps(COrvProcessedData& data, int firstProfile, int count);
// The same with the parameters already read from the document's trees; returns the cell
// extent of the whole document the pass worked on.
CellExtent RunProcessingSteps(COrvProcessedData& data, const ProcessingParams& params,
                              int firstProfile, int count,
                              OutsideRange outside = OutsideRange::Processed);

// Profile preparation for all profiles and the station steps, without recopying raw values,
// reapplying overrides or correcting velocities.
void RunStationUpdate(COrvProcessedData& data);

}  // namespace tarvik
