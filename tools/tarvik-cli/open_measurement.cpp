#include "open_measurement.h"

#include <iostream>

namespace tarvik::cli {

OpenedMeasurement OpenMeasurementFile(const std::string& path) {
    OpenedMeasurement out;
    auto errors = out.errors;
    out.session = std::make_unique<WorkSession>(
        [errors](const RaisedError& e) { *errors += e.Text() + "\n"; });
    if (!out.session->OpenFile(path)) {
        out.session.reset();
        if (errors->empty())
            *errors = "Unable to open file: " + path + "\n";
        std::cerr << *errors;
        return out;
    }
    out.damaged = out.session->File().Integrity().Damaged();
    if (out.damaged)
        std::cerr << "warning: " << IntegrityNotice(path, out.session->File().Integrity()) << "\n";
    return out;
}

}  // namespace tarvik::cli
