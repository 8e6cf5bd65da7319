#pragma once
// The connection dialogs of the instrument and the GPS links: the machine's serial ports to
// choose from (and any device path typed in), the baud rate, then the link opened there.
namespace tarvik {
class Application;
}

namespace tarvik::ui {

class QtUserInterface;

// Gives both communicators a factory for the window's connection dialog.
void ConfigureConnectionDialogs(Application& app, QtUserInterface& ui);

}  // namespace tarvik::ui
