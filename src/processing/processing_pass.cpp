#include "processing/processing_pass.h"

#include "processing/document_processing.h"

#include "processing/data_document_store.h"
#include "processing/orv_processed_data.h"
#include "processing/processing_engine.h"
#include "processing/processing_settings_reader.h"

namespace tarvik {

ProcessingParams ReadProcessingParams(const COrvProcessedData& data) {
    return ReadProcessingParams(*data.SystemTree(), *data.SettingsTree());
}

void RunProcessingPass(COrvProcessedData& data, int firstProfile, int count) {
    DataDocumentStore store(data);
    ProcessProfiles(store, ReadProcessingParams(data), firstProfile, count, true);
}

void RunStationUpdate(COrvProcessedData& data) {
    DataDocumentStore store(data);
    UpdateStations(store, ReadProcessingParams(data));
}

void ProcessAppendedSample(COrvProcessedData& data) {
    data.ReadParameters();
    DataDocumentStore store(data);
    ProcessAppendedProfile(store, ReadProcessingParams(data));
}

void ComputeUncertainty(COrvProcessedData& data, Collection& target) {
    DataDocumentStore store(data);
    ComputeUncertainty(store, ReadProcessingParams(data), target);
}

ProfileCurves ProfileCurve(COrvProcessedData& data, int station, int points, double velocityFactor,
                           double depthFactor) {
    DataDocumentStore store(data);
    return ProfileCurve(store, ReadProcessingParams(data), station, points, velocityFactor,
                        depthFactor);
}

}  // namespace tarvik
