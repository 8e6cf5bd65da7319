#pragma once
// Finding the instrument again in the middle of a measurement without touching it.
#include "components/collection.h"
#include "file/work_session.h"
#include "instrument/orv_communicator.h"
#include "instrument/orv_system_converter.h"

namespace tarvik {

// Connects without a window as COrvCommunicator::Connect does, but reads what the instrument
// reports into objects of its own and drops them: the measurement's stations, settings and
// setup stay as they are, and the next station writes that setup to the instrument. The
// communicator is pointed back at the session (and `converter`) in every case.
bool ReconnectKeepingMeasurement(COrvCommunicator& communicator, WorkSession& session,
                                 COrvSystemConverter& converter, CollectionPtr node);

}  // namespace tarvik
