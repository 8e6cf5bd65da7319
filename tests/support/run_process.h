#pragma once
// Runs a program as a real process and collects its exit status and output, with a time limit.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::test {

struct ProcessResult {
    int exit_code = -1;  // -1 when it did not exit normally (signal, time limit)
    bool timed_out = false;
    std::string out;
    std::string err;
};

// argv[0] is the program path. Standard input is empty.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         std::chrono::milliseconds limit = std::chrono::seconds(60));

// A program built by this build, e.g. BuiltProgram("tools/tarvik-cli/tarvik-cli").
std::filesystem::path BuiltProgram(const std::string& relative);

}  // namespace tarvik::test
