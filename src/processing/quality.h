#pragma once
// Measurement quality checks: what the crew must know before leaving the river, from the
// processed measurement alone. Cheap enough to run after any processing pass; callers compute
// the findings when they show them and keep them until the measurement changes.
#include <optional>
#include <string>
#include <vector>

#include "components/collection.h"
#include "processing/quality_limits.h"

namespace tarvik {

class COrvProcessedData;

enum class QualityLevel { Warning, Alert };

struct QualityFinding {
    std::optional<int> station;      // index in station order; none for the whole section
    std::optional<double> location;  // the station's location, m
    std::string code;                // "NoVelocity", "FewCells", ...
    QualityLevel level = QualityLevel::Warning;
    std::string message;
    double value = 0.0;  // the checked quantity, in the unit of its limit
    double limit = 0.0;
    std::optional<int> profile;  // profile row, for a finding about one profile of the station

    bool operator==(const QualityFinding&) const = default;
};

// How the messages quote lengths, speeds and discharges. The findings' values and limits stay
// in SI whatever the messages say.
struct FindingUnits {
    double length = 1.0;  // per metre
    const char* lengthUnit = "m";
    const char* speedUnit = "m/s";
    double discharge = 1.0;  // per m3/s
    const char* dischargeUnit = "m3/s";

    static FindingUnits Metric() { return {}; }
    // The English spellings of the field tables.
    static FindingUnits English();
    // 1 metric, anything else English (as the instrument and the files store it).
    static FindingUnits ForSystem(int unitSystem);
};

// "warning" or "alert".
const char* QualityLevelName(QualityLevel level);

// Every finding of the processed measurement: station findings in station order, then the
// findings about the whole section. The limits are the program settings' "Quality" node; the
// measured against rated discharge levels are the display levels of "PercentDischarge". The
// messages quote lengths, speeds and discharges in `units`.
std::vector<QualityFinding> CheckQuality(const COrvProcessedData& data,
                                         const Collection& programSettings,
                                         const FindingUnits& units = FindingUnits::Metric());
std::vector<QualityFinding> CheckQuality(const COrvProcessedData& data, const QualityLimits& limits,
                                         const FindingUnits& units = FindingUnits::Metric());

bool HasAlert(const std::vector<QualityFinding>& findings);

}  // namespace tarvik
