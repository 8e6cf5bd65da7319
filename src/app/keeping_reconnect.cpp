/*
 * Runs a windowless connect against throwaway objects, while a guard's destructor points the
 * communicator back at the session on return or exception.
 */
#include "app/keeping_reconnect.h"

namespace tarvik {

bool ReconnectKeepingMeasurement(COrvCommunicator& communicator, WorkSession& session,
                                 COrvSystemConverter& converter, CollectionPtr node) {
    COrvSystem system;
    COrvProcessedData data;
    data.SetInstrumentTrees(system.System(), system.Settings());
    COrvSystemConverter scratch(system);
    struct Restore {
        COrvCommunicator& c;
        WorkSession& s;
        COrvSystemConverter& conv;
        ~Restore() { c.SetSampleSink(&s.Data(), &s.System(), &conv); }
    } restore{communicator, session, converter};
    // The guard is declared last and so destroyed first: the sink leaves these locals before they
    // die.
    communicator.SetSampleSink(&data, &system, &scratch);
    return communicator.Connect(nullptr, std::move(node));
}

}  // namespace tarvik
