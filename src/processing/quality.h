#pragma once
// Measurement quality checks: what the crew must know before leaving the river, from the
// processed measurement alone. Cheap enough to run after any processing pass; callers compute
// the findings when they show them and keep them until the measurement changes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/collection.h"
#include "instrument/orv_processing_settings.h"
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

// The checks kept from one call to the next, so that a measurement growing by one station
// costs the checks of what changed: each call gives exactly what CheckQuality gives, checking
// again only the verticals whose inputs changed bit for bit (their station values, profile
// rows and cells), and reviewing the extrapolation again only when the composite profiles or
// the settings changed.
class QualityReview {
  public:
    std::vector<QualityFinding> Check(const COrvProcessedData& data, const QualityLimits& limits,
                                      const FindingUnits& units = FindingUnits::Metric());
    // The same without the review of the extrapolation, the one finding that weighs every
    // vertical's profile at once; it names no station.
    std::vector<QualityFinding> CheckStations(const COrvProcessedData& data,
                                              const QualityLimits& limits,
                                              const FindingUnits& units = FindingUnits::Metric());

    // What a vertical's checks read, and what they found.
    struct Vertical {
        std::vector<std::uint64_t> inputs;
        std::vector<QualityFinding> findings;
        bool checked = false;
    };
    // What the checks of every vertical share; a change of any of it checks them all again.
    struct Shared {
        QualityLimits limits;
        double length = 0.0, discharge = 0.0;
        std::string lengthUnit, speedUnit, dischargeUnit;
        double azimuth = 0.0;
        bool operator==(const Shared&) const = default;
    };
    // The extrapolation review of some composite profiles and settings.
    struct Fit {
        std::vector<std::uint64_t> inputs;
        bool reviewed = false;
        bool canSuggest = false;
        std::optional<double> currentResidual;
        double suggestedResidual = 0.0;
        ExtrapolationSettings current, suggested;
    };

  private:
    std::vector<QualityFinding> Run(const COrvProcessedData& data, const QualityLimits& limits,
                                    const FindingUnits& units, bool fit);

    std::optional<Shared> shared_;
    std::vector<Vertical> verticals_;
    Fit fit_;
};

bool HasAlert(const std::vector<QualityFinding>& findings);

}  // namespace tarvik
