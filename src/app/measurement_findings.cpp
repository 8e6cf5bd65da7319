#include "app/measurement_findings.h"

#include <algorithm>
#include <utility>

#include "components/units.h"
#include "processing/orv_processed_data.h"

namespace tarvik {
namespace {

// The stations' places and profile ranges with the discharge column: a document replaced by
// another one at the same address differs here even where its revision happens to agree.
std::vector<double> Fingerprint(const COrvProcessedData& data) {
    std::vector<double> out;
    out.reserve(data.Stations().size() * 4);
    const DoubleArray* q = data.StationColumn("DischargeTotal");
    for (std::size_t i = 0; i < data.Stations().size(); ++i) {
        const StationEntry& s = data.Stations()[i];
        out.insert(out.end(), {s.location, static_cast<double>(s.startProfile),
                               static_cast<double>(s.endProfile),
                               q != nullptr && i < q->Count() ? q->Value(i) : 0.0});
    }
    return out;
}

}  // namespace

const std::vector<QualityFinding>& MeasurementFindings::All(const COrvProcessedData& data,
                                                            const Collection& programSettings,
                                                            int unitSystem) {
    return Get(data, programSettings, unitSystem, true);
}

const std::vector<QualityFinding>& MeasurementFindings::OfStations(
    const COrvProcessedData& data, const Collection& programSettings, int unitSystem) {
    return Get(data, programSettings, unitSystem, false);
}

const std::vector<QualityFinding>& MeasurementFindings::Get(const COrvProcessedData& data,
                                                            const Collection& programSettings,
                                                            int unitSystem, bool fit) {
    const QualityLimits limits = ReadQualityLimits(programSettings);
    const bool metric = IsMetricUnitSystem(unitSystem);
    // The tables' revision moves with every processing pass that changed them, and a pass runs
    // whenever the stations, the inputs or the parameters changed.
    std::vector<double> fingerprint = Fingerprint(data);
    if (data_ != &data || revision_ != data.Revision() || stations_ != data.StationCount() ||
        !(limits_ == limits) || metric_ != metric || fingerprint != fingerprint_ ||
        (fit && !withFit_)) {
        const FindingUnits units = FindingUnits::ForSystem(unitSystem);
        findings_ =
            fit ? review_.Check(data, limits, units) : review_.CheckStations(data, limits, units);
        withFit_ = fit;
        fingerprint_ = std::move(fingerprint);
        data_ = &data;
        revision_ = data.Revision();
        stations_ = data.StationCount();
        limits_ = limits;
        metric_ = metric;
    }
    return findings_;
}

bool JudgesTheWholeSection(const QualityFinding& finding) {
    return finding.code == "StationShare" || finding.code == "EdgeMissing";
}

std::vector<QualityFinding> ShownFindings(const std::vector<QualityFinding>& findings,
                                          bool sectionComplete) {
    std::vector<QualityFinding> out;
    for (const QualityFinding& f : findings)
        if (sectionComplete || !JudgesTheWholeSection(f))
            out.push_back(f);
    return out;
}

std::vector<QualityFinding> StationFindings(const std::vector<QualityFinding>& findings,
                                            int station, bool sectionComplete) {
    std::vector<QualityFinding> out;
    for (const QualityFinding& f : findings)
        if (f.station && *f.station == station && (sectionComplete || !JudgesTheWholeSection(f)))
            out.push_back(f);
    std::stable_partition(out.begin(), out.end(),
                          [](const QualityFinding& f) { return f.level == QualityLevel::Alert; });
    return out;
}

std::string FindingLine(const QualityFinding& finding) {
    return std::string(QualityLevelTitle(finding.level)) + ": " + finding.message;
}

const char* QualityLevelTitle(QualityLevel level) {
    return level == QualityLevel::Alert ? "Alert" : "Warning";
}

bool StationHasAlert(const std::vector<QualityFinding>& findings, int station) {
    return std::any_of(findings.begin(), findings.end(), [station](const QualityFinding& f) {
        return f.station && *f.station == station && f.level == QualityLevel::Alert;
    });
}

}  // namespace tarvik
