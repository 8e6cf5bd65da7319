#pragma once
// The connection dialog of a link without its window: the port and baud rate as typed, the
// rates offered, and the save that opens the link there and keeps the choice in the node
// "ConnectSerialDialog" of the communications settings ("Port" text, "BaudRate" integer).
// The window's dialog shows it; without a window the save runs on what is stored.
#include <string>
#include <vector>

#include "components/collection.h"
#include "components/field_problem.h"
#include "components/link/link.h"

namespace tarvik {

// The controls, by the numbers tests and automation find them by.
enum ConnectionControl : int {
    kConnectionPort = 1001,
    kConnectionBaudRate = 1002,
};

struct ConnectionValues {
    std::string port;      // a listed port or any device path typed in
    std::string baudRate;  // as typed; a rate that is no number gives the default
    bool operator==(const ConnectionValues&) const = default;
};

struct ConnectionView {
    std::vector<int> rates;  // offered, the stored one among them
};

// The baud rates offered; another rate stored in the settings is offered as well.
inline constexpr int kConnectionRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

inline constexpr const char* kNoPortChosen = "Choose a port or type the path of a device.";

class ConnectionModel {
  public:
    // `open` makes the port (a serial port when empty); `defaultBaudRate` is what the link asks
    // for when nothing is stored (9600 when not above 0).
    ConnectionModel(ILink& link, CollectionPtr settings, int defaultBaudRate,
                    PortFactory open = {});

    // What is stored; nothing is written.
    ConnectionValues Load() const;
    ConnectionView View(const ConnectionValues& values) const;
    // Opens the link on the port at the rate, then stores both. A problem (nothing stored, the
    // link as it was) when no port is named or the port cannot be opened.
    SaveResult Save(const ConnectionValues& values);

  private:
    int RateOf(const std::string& text) const;

    ILink& link_;
    CollectionPtr settings_;
    int default_baud_rate_;
    PortFactory open_;
};

}  // namespace tarvik
