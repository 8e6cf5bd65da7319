#pragma once
// The scale of a field's axis: the automatic rule the graphs use (before their 5 % margins),
// which the scale dialogs show beside the manual values, and the rule a manual scale must pass.
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

class COrvProcessedData;
class Unit;

struct AxisScale {
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 1.0;
    bool operator==(const AxisScale&) const = default;
};

// Which values an automatic scale spans: the sample table, the station table, or every
// station's cell table.
enum class ScaleTable { Samples, Stations, Cells };

// A graph of kind 0 scales over the samples, kind 1 over the stations, kinds 2 to 4 over the
// cells.
ScaleTable ScaleTableOfGraphKind(int kind);

// The automatic scale of the field over at most `components` of its columns, in its display
// unit or in `shownIn` when given (a unit chosen but not yet applied); none when the field is
// not in the table. The bottom axis widens a profile or station count by half a step on each
// side and spans the profiles' ends for a location.
std::optional<AxisScale> AutoFieldScale(const COrvProcessedData& data, ScaleTable table,
                                        std::string_view field, bool bottomAxis, int components,
                                        const Unit* shownIn = nullptr);

// The auto-scale rule on a range: its ends and the NiceStep of its width.
AxisScale NiceScale(double minimum, double maximum);

// The message a manual scale is refused with, in the order the rules are checked (maximum
// above minimum, a positive step, at most 15 steps); none when it passes. Numbers that are not
// finite are refused too.
std::optional<std::string> ScaleRefusal(double minimum, double maximum, double step);

inline constexpr const char* kInvalidValueCaption = "Invalid value";
inline constexpr const char* kMaximumAboveMinimumText =
    "Maximum value must be greater than minimum value.";
inline constexpr const char* kStepAboveZeroText = "Step size must be greater than zero.";
inline constexpr const char* kIncreaseStepText = "Please increase the step size.";
inline constexpr const char* kNumberTooLargeText = "The number is too large.";

}  // namespace tarvik
