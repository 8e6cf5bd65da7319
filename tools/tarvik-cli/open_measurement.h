#pragma once
// Opening a measurement file for a command: a work session with the file loaded and processed,
// and the messages its error channel raised.
#include <memory>
#include <string>

#include "components/collection.h"
#include "file/work_session.h"

namespace tarvik::cli {

struct OpenedMeasurement {
    std::unique_ptr<WorkSession> session;
    // The messages raised by the file operations, one a line.
    std::shared_ptr<std::string> errors = std::make_shared<std::string>();
    // Opened although damaged or changed outside the program (the warning went to stderr).
    bool damaged = false;
};

// Opens the file; prints the raised messages (or a plain "Unable to open file" line) to stderr
// and returns a null session on failure. A damaged file that opens is reported on stderr.
OpenedMeasurement OpenMeasurementFile(const std::string& path);

}  // namespace tarvik::cli
