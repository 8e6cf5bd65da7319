#pragma once
// The keys of a measurement's "Settings" tree that the command-line reprocess and the dialogs
// may change, and the program settings the quality checks read: each with its node, its stored
// type and, for numbers, the range the program can work with. A misspelt key, a
// text where a number belongs or a number out of range is refused rather than stored, so a
// reprocessed file never carries a setting the processing would misread.
#include <optional>
#include <string>
#include <string_view>

#include "components/variant.h"

namespace tarvik {

struct KnownSetting {
    std::string_view node;  // nested nodes joined by "/"
    std::string_view key;
    VarType type;
    double min = 0.0;  // numbers only, inclusive
    double max = 0.0;
};

// The setting of that node and key (names match without regard to case), or nullptr.
const KnownSetting* FindKnownSetting(std::string_view node, std::string_view key);

// The text as the setting's value: the whole text must read as its type, a number must be
// finite and within the range. On refusal returns nothing and sets `error`.
std::optional<Variant> ParseKnownSetting(const KnownSetting& setting, std::string_view text,
                                         std::string& error);

// True for the keys of the program settings (the quality check limits, node "Quality"): the
// checks take them, a measurement's "Settings" tree does not.
bool IsProgramSetting(const KnownSetting& setting);

// GPS (stored 2) is a velocity reference no processing step applies yet.
inline constexpr const char* kNoGpsVelocityReference =
    "The GPS velocity reference is not available yet in this version: the velocities stay "
    "referenced to the system or to the bottom track.";

// A value within its range that the measurement's setup still cannot use: the top and bottom
// reference cells from 1 to the setup's number of cells, the discarded cells from 0 to one
// less, no GPS velocity reference. The message, or nothing when the value can be used.
std::optional<std::string> SetupProblem(const KnownSetting& setting, const Variant& value,
                                        int numberOfCells);

// "Processing/SnrThreshold, ..." for the refusal message: the measurement's keys, or with
// `program` the program settings' keys.
std::string KnownSettingNames(bool program = false);

}  // namespace tarvik
