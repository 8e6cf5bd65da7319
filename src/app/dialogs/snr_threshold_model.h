#pragma once
// "Set SNR Threshold" without its window: the minimum signal-to-noise ratio of a valid cell,
// edited in a draft of the measurement's trees and committed with the processing commit.
#include <string>

#include "app/dialogs/settings_draft.h"
#include "components/field_problem.h"

namespace tarvik {

struct DialogContext;

enum SnrThresholdControl : int { kSnrThresholdEdit = 243 };

struct SnrThresholdValues {
    std::string threshold;  // dB, as typed ("%.1f" when loaded)
    bool operator==(const SnrThresholdValues&) const = default;
};

class SnrThresholdModel {
  public:
    explicit SnrThresholdModel(const DialogContext& context);

    SnrThresholdValues Load() const;
    // The number at the start of the text ("abc" gives 0); a number out of the setting's range,
    // or one too large to hold, is refused at the edit. A text as loaded stores nothing new;
    // the commit runs either way.
    SaveResult Save(const SnrThresholdValues& values);

  private:
    const DialogContext& context_;
    SettingsDraft draft_;
};

}  // namespace tarvik
