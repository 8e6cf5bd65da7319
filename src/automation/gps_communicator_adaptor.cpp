/*
 * Looks up the application's GPS link afresh on each property read; a missing link, a missing port
 * or an exception along the way reads as not open.
 */
#include "automation/gps_communicator_adaptor.h"

#include "app/application.h"
#include "automation/guarded.h"

namespace tarvik::automation {

GpsCommunicatorAdaptor::GpsCommunicatorAdaptor(Application& app, QObject* parent)
    : QObject(parent), app_(app) {}

bool GpsCommunicatorAdaptor::IsOpen() const {
    return Guarded(
        [this] {
            ILink* link = app_.Gps().Link();
            IPort* port = link != nullptr ? link->Port() : nullptr;
            return port != nullptr && port->IsOpen();
        },
        false);
}

}  // namespace tarvik::automation
