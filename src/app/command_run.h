#pragma once
// What the one command entry hands back: the command's result value and success flag, how it
// ended and, when it did not succeed, why. Menus, accelerators, page scripts and the automation
// service read this instead of catching anything.
#include <string>

#include "components/variant.h"

namespace tarvik {

enum class CommandStatus {
    Done,              // the handler ran and reported success
    Failed,            // the handler reported failure, or reported an error to the user
    InvalidCommand,    // an empty text or a name the command table does not hold
    ComponentFailure,  // an outside component failed inside the handler
    Error,             // anything else thrown inside the handler
    Busy,              // another command was running; this one ran nothing
};

struct CommandRun {
    Variant value;        // the command's result value (a 16-bit 0 when it set none)
    bool result = false;  // the handler's success flag
    CommandStatus status = CommandStatus::Done;
    // Failed: the reasons reported during the command (the file's or the link's error, then
    // the texts shown), one a line; Done: the texts shown, if any; otherwise the error's text.
    std::string message;
    // Done for an unattended caller that nobody waits on: the command stopped, before acting,
    // where it opens a dialog; the caller has it run again in the window, where the operator
    // works in the dialog.
    bool left_to_window = false;
};

// The answer to a command that arrives while another runs (one waiting in a message box, say).
inline CommandRun BusyRun() {
    CommandRun run;
    run.value = Variant(std::int16_t{0});
    run.status = CommandStatus::Busy;
    run.message = "busy: another command is running";
    return run;
}

// The status as the automation service and the page scripts spell it.
inline const char* CommandStatusName(CommandStatus status) {
    switch (status) {
        case CommandStatus::Done:
            return "Done";
        case CommandStatus::Failed:
            return "Failed";
        case CommandStatus::InvalidCommand:
            return "InvalidCommand";
        case CommandStatus::ComponentFailure:
            return "ComponentFailure";
        case CommandStatus::Error:
            return "Error";
        case CommandStatus::Busy:
            return "Busy";
    }
    return "Error";
}

}  // namespace tarvik
