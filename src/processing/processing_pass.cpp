#include "processing/processing_pass.h"

#include "processing/document_processing.h"

#include <algorithm>
#include <vector>

#include "processing/data_document_store.h"
#include "processing/orv_processed_data.h"
#include "processing/processing_engine.h"
#include "processing/processing_settings_reader.h"

namespace tarvik {

ProcessingParams ReadProcessingParams(const COrvProcessedData& data) {
    return ReadProcessingParams(*data.SystemTree(), *data.SettingsTree());
}

ProcessingParams StationProcessingParams(const ProcessingParams& inForce,
                                         const COrvProcessedData& data, int station) {
    if (station < 0 || station >= data.StationCount())
        return inForce;
    const StationEntry& s = data.Stations()[static_cast<std::size_t>(station)];
    return WithProfilingSetup(inForce, s.setup ? &*s.setup : nullptr);
}

void RunProcessingSteps(COrvProcessedData& data, int firstProfile, int count) {
    RunProcessingSteps(data, ReadProcessingParams(data), firstProfile, count);
}

CellExtent RunProcessingSteps(COrvProcessedData& data, const ProcessingParams& params,
                              int firstProfile, int count, OutsideRange outside) {
    DataDocumentStore store(data);
    ComputeProfilesAndStations(store, params, firstProfile, count, outside);
    return store.Extent();
}

void RunStationUpdate(COrvProcessedData& data) {
    DataDocumentStore store(data);
    UpdateStations(store, ReadProcessingParams(data));
}

void ProcessAppendedSample(COrvProcessedData& data) {
    ProcessAppendedSample(data, ReadProcessingParams(data));
}

// Returns the extent worked on. An empty result means either that there is no profile or that the
// whole document was reprocessed, so a caller cannot read it as "nothing changed".
std::optional<CellExtent> ProcessAppendedSample(COrvProcessedData& data,
                                                const ProcessingParams& params) {
    const int k = data.ProfileCount() - 1;
    if (k < 0)
        return std::nullopt;
    // Copied before the sort, because the comparison below needs the list as it was.
    const std::vector<StationEntry> before = data.Stations();
    data.SortStations();
    if (data.Stations() != before) {
        // A new station order moves station rows: everything is processed again.
        data.ProcessProfileRange(0, data.ProfileCount());
        return std::nullopt;
    }
    // Only the new profile's cells and those of its station are read.
    int first = k;
    int last = k;
    const int s = data.StationOfProfile(k);
    // A profile that belongs to no station keeps the range at k alone. With k = 9 and a station
    // covering 5 to 9 the range becomes 5 to 9; min and max can only widen it, so k stays inside.
    if (s >= 0) {
        const StationEntry& e = data.Stations()[static_cast<std::size_t>(s)];
        first = std::min(first, e.startProfile);
        last = std::max(last, e.endProfile);
    }
    DataDocumentStore store(data, first, last);
    ProcessAppendedProfile(store, params);
    return store.Extent();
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
