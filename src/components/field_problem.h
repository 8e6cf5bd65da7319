#pragma once
// Where a dialog's save stopped: the control at fault (its numeric id) and the message its tip
// shows. A save that went through gives none.
#include <optional>
#include <string>
#include <utility>

namespace tarvik {

struct FieldProblem {
    FieldProblem() = default;
    FieldProblem(int at, std::string text, std::string boxCaption = {})
        : control(at), message(std::move(text)), caption(std::move(boxCaption)) {}

    int control = 0;
    std::string message;
    // Told in a message box of this caption (OK), then the control focused; empty: a tip at
    // the control.
    std::string caption;
    bool operator==(const FieldProblem&) const = default;
};

// Nothing when the values were saved (committed); otherwise where and why not.
using SaveResult = std::optional<FieldProblem>;

}  // namespace tarvik
