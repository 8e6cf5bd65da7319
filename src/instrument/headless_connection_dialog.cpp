#include "instrument/headless_connection_dialog.h"

#include "instrument/serial_port.h"

namespace tarvik {

bool HeadlessConnectionDialog::Run(int default_baud_rate) {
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
    try {
        link_->SetPort(std::make_unique<SerialPort>(port, baud > 0 ? baud : default_baud_rate));
    } catch (const ComponentError& e) {
        last_error_ = e.what();
        return false;
    }
    connected_ = true;
    return true;
}

}  // namespace tarvik
