#include "processing/profile_leave_out.h"

#include <algorithm>
#include <vector>

#include "components/text_format.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

ProfileLeaveOutResult LeaveProfileOut(COrvProcessedData& data, int profile, bool leaveOut) {
    const int number = profile + 1;
    if (profile < 0 || profile >= data.ProfileCount())
        return {false, Format("There is no profile %d in this measurement.", number)};
    const int station = data.StationOfProfile(profile);
    if (station < 0)
        return {false, Format("Profile %d belongs to no station.", number)};
    if (data.ProfileLeftOut(profile) == leaveOut)
        return {false, Format(leaveOut ? "Profile %d is already left out of its station."
                                       : "Profile %d is not left out of its station.",
                              number)};
    const StationEntry& s = data.Stations()[static_cast<std::size_t>(station)];
    if (leaveOut) {
        const DoubleArray* edge = data.Profiles().Column("IsEdge");
        if (edge && static_cast<std::size_t>(profile) < edge->Count() &&
            edge->IsValid(static_cast<std::size_t>(profile)) &&
            edge->Value(static_cast<std::size_t>(profile)) > 0.5)
            return {false, Format("Profile %d is an edge entry; it cannot be left out.", number)};
        const std::vector<int> out = data.LeftOutProfiles();
        const auto inStation = std::count_if(out.begin(), out.end(), [&](int p) {
            return p >= s.startProfile && p <= s.endProfile;
        });
        const auto counted = s.endProfile - s.startProfile + 1 - inStation;
        if (counted <= 1)
            return {false, Format("Profile %d is the last one its station counts; delete the "
                                  "station instead.",
                                  number)};
    }
    data.SetProfileLeftOut(profile, leaveOut);
    data.SetChanged(true);
    data.ReprocessAll();
    return {true, Format(leaveOut ? "Profile %d is left out of its station."
                                  : "Profile %d counts in its station again.",
                         number)};
}

}  // namespace tarvik
