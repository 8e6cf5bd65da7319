#pragma once
// "Discharge Rating Curve" without its window: the rating file chosen and read, the curve the
// viewer keeps (stage against discharge) and the banner naming its station. A file is read in
// full before anything is replaced, so one without a data line leaves the curve shown as it was.
#include <filesystem>
#include <string>

#include "export/rating_file.h"
#include "file/rating_curve.h"

namespace tarvik {

struct DialogContext;

enum RatingControl : int {
    kRatingBanner = 1054,
    kRatingGraphArea = 1115,
    kRatingOpenFile = 211,
};

// The graph's parameters: discharge across, stage up, and a right parameter the curve does not
// hold (that axis stays empty).
inline constexpr const char* kRatingStageField = "Stage";
inline constexpr const char* kRatingDischargeField = "DischargeTotal";
inline constexpr const char* kRatingRightField = "FlowOnWidth";

// Replaces the curve with the table's rows (at least one) and its station text, scaled in the
// unit system (1 metric, 0 English).
void ShowRatingTable(RatingCurve& curve, const RatingTable& table, int unitSystem);
// Shows the curve in the unit system: the fields' display units and their fixed scales, from the
// smallest to the largest value with a step of about a third of the range (a single value one
// step either side).
void ScaleRatingCurve(RatingCurve& curve, int unitSystem);

class RatingModel {
  public:
    // The kept curve, shown in the context's unit system.
    explicit RatingModel(const DialogContext& context);

    COrvProcessedData& Data() { return curve_.data; }
    const std::string& Banner() const { return curve_.station; }

    // "Open ADAPS File": the file chooser, then Load. False when nothing new is shown.
    bool Open();
    // Reads the file and shows its curve; a file that cannot be opened or holds no data line is
    // told in a message box and leaves the curve as it was.
    bool Load(const std::filesystem::path& path);

  private:
    const DialogContext& context_;
    RatingCurve& curve_;
};

}  // namespace tarvik
