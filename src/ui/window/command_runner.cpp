#include "ui/window/command_runner.h"

#include "app/application.h"

namespace tarvik::ui {

CommandRun CommandRunner::Run(std::string_view text) {
    ++depth_;
    CommandRun run = app_.Run(text);
    --depth_;
    if (depth_ == 0)
        emit commandDone();
    return run;
}

}  // namespace tarvik::ui
