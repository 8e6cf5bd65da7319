/*
 * Passes the GPS link's trees through a file on their way into one collection.
 */
#include "app/gps_diagnostics.h"

#include "instrument/gps_communicator.h"

namespace tarvik {

bool PassThroughDiagnosticsFile(const Collection& tree, Collection& into) {
    if (!tree.SaveToUserFile(kDiagnosticsApplication, kDiagnosticsFile))
        return false;
    return into.ReadFromUserFile(kDiagnosticsApplication, kDiagnosticsFile);
}

Collection CollectGpsDiagnostics(const CGpsCommunicator& gps) {
    Collection diagnostics;
    // Raw must be read back before the data tree is written, because the second pass reuses the
    // same file.
    PassThroughDiagnosticsFile(gps.RawTree(), *diagnostics.CreateNode("Raw"));
    PassThroughDiagnosticsFile(gps.DataTree(), *diagnostics.CreateNode("Data"));
    return diagnostics;
}

}  // namespace tarvik
