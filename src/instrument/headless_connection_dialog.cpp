/*
 * Opens the port that the settings name and gives it to the link, with no questions asked. Run
 * checks the settings and OpenLinkOnPort does the opening, its error text ending up in
 * last_error_.
 */
#include "instrument/headless_connection_dialog.h"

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
    // Clears the result of an earlier run, so that a failure now cannot still show as connected.
    connected_ = false;
    last_error_.clear();
    if (!link_ || !settings_) {
        last_error_ = "No link or settings.";
        return false;
    }
    const CollectionPtr node = settings_->Node("ConnectSerialDialog");
    const std::string port = node->Get<std::string>("Port", "");
    const int baud = node->Get<std::int32_t>("BaudRate", default_baud_rate);
    if (port.empty()) {
        last_error_ = "No port chosen.";
        return false;
    }
    if (!OpenLinkOnPort(*link_, port, baud, default_baud_rate, last_error_, open_))
        return false;
    connected_ = true;
    return true;
}

}  // namespace tarvik
