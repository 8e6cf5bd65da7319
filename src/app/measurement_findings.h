#pragma once
// The quality findings of the open measurement as the window shows them: computed when first
// asked after the measurement or the limits changed, and kept until then, so that every panel
// and view reads the same list without checking the measurement again.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/quality.h"

namespace tarvik {

class MeasurementFindings {
  public:
    // Every finding of the measurement (CheckQuality with the program settings' limits), its
    // messages in the unit system shown (1 metric, anything else English).
    const std::vector<QualityFinding>& All(const COrvProcessedData& data,
                                           const Collection& programSettings, int unitSystem);
    // The same, but for the review of the extrapolation while nothing asked for every
    // finding: the findings of every station, for a list of one station's.
    const std::vector<QualityFinding>& OfStations(const COrvProcessedData& data,
                                                  const Collection& programSettings,
                                                  int unitSystem);

  private:
    const std::vector<QualityFinding>& Get(const COrvProcessedData& data,
                                           const Collection& programSettings, int unitSystem,
                                           bool fit);

    // Checks again only what changed since the last check.
    QualityReview review_;
    bool withFit_ = false;
    const COrvProcessedData* data_ = nullptr;
    std::uint64_t revision_ = 0;
    int stations_ = -1;
    std::vector<double> fingerprint_;
    QualityLimits limits_;
    bool metric_ = true;
    std::vector<QualityFinding> findings_;
};

// "Alert" or "Warning", as a list shows the level.
const char* QualityLevelTitle(QualityLevel level);

// Findings that judge the section as a whole: while it is still being measured they say only
// that it is not finished (the first vertical carries all of the discharge so far, the last
// station is no end edge yet).
bool JudgesTheWholeSection(const QualityFinding& finding);

// The findings as views show them: without those judging the whole section while it is
// incomplete.
std::vector<QualityFinding> ShownFindings(const std::vector<QualityFinding>& findings,
                                          bool sectionComplete);

// The findings of one station, alerts first; without those judging the whole section while it
// is incomplete.
std::vector<QualityFinding> StationFindings(const std::vector<QualityFinding>& findings,
                                            int station, bool sectionComplete);

// Whether a station has a finding of alert level.
bool StationHasAlert(const std::vector<QualityFinding>& findings, int station);

// One line of a list of findings: "Alert: <message>" (the message names the location).
std::string FindingLine(const QualityFinding& finding);

}  // namespace tarvik
