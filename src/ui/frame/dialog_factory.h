#pragma once
// The window's dialogs, registered by template number in one place, and the connection dialog
// handed to both links. A new dialog adds one line to RegisterDialogs.
namespace tarvik {
class Application;
}

namespace tarvik::ui {

class DialogRegistry;

void RegisterDialogs(DialogRegistry& registry);
// Gives both communicators a factory for the window's connection dialog.
void ConfigureConnectionDialogs(Application& app);

}  // namespace tarvik::ui
