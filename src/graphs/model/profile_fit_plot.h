#pragma once
// The plot of the extrapolation fit review: the composite normalized profiles (each height
// bin's median speed as a dot, its quartiles as thin lines; open water and ice cover in colours
// of their own) with the top and bottom laws of the settings being edited (solid) and of the
// best combination (dashed) over the zones that judge them. Normalized speed runs along the
// bottom axis, normalized height up the left one (0 the bed, 1 the surface or the ice).
#include <deque>
#include <optional>

#include "graphs/model/plot_state.h"
#include "processing/extrapolation_fit.h"

namespace tarvik::graphs {

inline constexpr Argb kOpenWaterColor = MakeArgb(255, 30, 90, 200);
inline constexpr Argb kUnderIceColor = MakeArgb(255, 120, 60, 170);
inline constexpr Argb kEditedLawColor = MakeArgb(255, 220, 40, 40);
inline constexpr Argb kBestLawColor = MakeArgb(255, 20, 150, 60);

class ProfileFitPlot {
  public:
    ProfileFitPlot();
    ProfileFitPlot(const ProfileFitPlot&) = delete;
    ProfileFitPlot& operator=(const ProfileFitPlot&) = delete;

    // Rebuilds every series; `edited` is nothing while the controls hold a refused entry (its
    // curves are left out).
    void Build(const ExtrapolationReview& review,
               const std::optional<ExtrapolationSettings>& edited);

    const PlotState& Plot() const { return plot_; }
    PlotState& Plot() { return plot_; }
    const AxisState& SpeedAxis() const { return speed_; }
    const AxisState& HeightAxis() const { return height_; }

  private:
    const DoubleArray* Array(std::vector<double> values);
    void AddProfile(const CompositeProfile& p, Argb color);
    void AddLaws(const CompositeProfile& p, const ExtrapolationSettings& s, Argb color, int dash,
                 const char* name);

    std::deque<DoubleArray> arrays_;  // the series' values; a deque keeps their addresses
    PlotState plot_;
    AxisState speed_;
    AxisState height_;
};

// Points along each law curve.
inline constexpr int kLawCurvePoints = 24;

}  // namespace tarvik::graphs
