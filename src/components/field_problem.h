#pragma once
// Where a dialog's save stopped: the control at fault (its numeric id) and the message its tip
// shows. A save that went through gives none.
#include <optional>
#include <string>

namespace tarvik {

struct FieldProblem {
    int control = 0;
    std::string message;
    bool operator==(const FieldProblem&) const = default;
};

// Nothing when the values were saved (committed); otherwise where and why not.
using SaveResult = std::optional<FieldProblem>;

}  // namespace tarvik
