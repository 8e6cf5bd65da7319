#pragma once
// The error channel of the measurement file: every failure of saving or opening is raised as
// an error object with a fixed code, source and source description; the main window shows it.
#include <functional>
#include <string>

namespace tarvik {

struct RaisedError {
    std::string code = "ErrorUnknown";
    std::string source = "SampleData";
    std::string description = "SampleData driver";
    std::string message;
    // Two further texts follow the message; empty except where a hint is added.
    std::string second;
    std::string third;

    // What the user reads: the message followed by the two further texts.
    std::string Text() const { return message + second + third; }
};

using ErrorChannel = std::function<void(const RaisedError&)>;

}  // namespace tarvik
