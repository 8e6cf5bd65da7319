#pragma once
// The reviewer's choice to leave one profile out of its station's means (a record damaged on
// the line that still passed the instrument's checksum), or to put it back. The profile stays
// in the file; the choice is an entry of the user journal and can be taken back.
#include <string>

namespace tarvik {

class COrvProcessedData;

struct ProfileLeaveOutResult {
    bool changed = false;  // the measurement was changed (its flag set) and reprocessed
    std::string message;   // what was done, or why nothing was
};

// profile: the row index (the profile number shown is profile + 1).
ProfileLeaveOutResult LeaveProfileOut(COrvProcessedData& data, int profile, bool leaveOut);

}  // namespace tarvik
