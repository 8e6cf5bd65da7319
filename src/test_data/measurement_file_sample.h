#pragma once
// A generated measurement held in a work session, for the file tests, the benchmark and the
// fuzz corpus: stations of profiles with every column of every table filled (some values
// missing), an override in the user journal and photos.
#include <cstdint>

#include "file/work_session.h"

namespace tarvik {

struct SampleMeasurementOptions {
    int stations = 40;
    int profilesPerStation = 60;
    int cells = 100;  // the shallow-water cell comes on top with bottom-track mode 2
    int beams = 3;
    int bottomTrackMode = 2;
    int photos = 2;  // small photo streams of a few hundred bytes
    std::uint32_t seed = 1;
};

// Replaces the session's measurement by a generated one (marked as changed).
void BuildSampleMeasurement(WorkSession& session, const SampleMeasurementOptions& options);

}  // namespace tarvik
