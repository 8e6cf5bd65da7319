#include "instrument/headless_connection_dialog.h"

#include "instrument/connection_model.h"
#include "instrument/serial_port.h"

namespace tarvik {

bool OpenLinkOnPort(ILink& link, const std::string& device, int baud_rate, int default_baud_rate,
                    std::string& error, const PortFactory& open) {
    // A rate of 0 or -1 with a default of 9600 opens at 9600.
    const int rate = baud_rate > 0 ? baud_rate : default_baud_rate;
    std::unique_ptr<IPort> port;
    try {
        port = open ? open(device, rate) : std::make_unique<SerialPort>(device, rate);
    } catch (const ComponentError& e) {
        error = e.what();
        return false;
    }
    // Reached only once the port exists, so a failed opening leaves the link's present port in
    // place.
    link.SetPort(std::move(port));
    return true;
}

bool HeadlessConnectionDialog::Run(int default_baud_rate) {
    connected_ = false;
    last_error_.clear();
    if (!link_ || !settings_) {
        last_error_ = "No link or settings.";
        return false;
    }
    // The window's dialog with nobody to change what it loaded.
    ConnectionModel model(*link_, settings_, default_baud_rate, open_);
    if (const SaveResult problem = model.Save(model.Load())) {
        last_error_ = problem->message;
        return false;
    }
    connected_ = true;
    return true;
}

}  // namespace tarvik
