#include "processing/processing_pass.h"

#include "processing/orv_processed_data.h"

namespace tarvik {

// The velocity corrections, extrapolation and discharge steps plug in here.
void RunProcessingPass(COrvProcessedData& /*data*/, int /*firstProfile*/, int /*count*/) {}

void RunStationUpdate(COrvProcessedData& /*data*/) {}

}  // namespace tarvik
