#pragma once
// The about box: "About.htm" of the Dialogs folder, modal over the main window.
#include <filesystem>

class QWidget;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

void ShowAboutDialog(Application& app, const std::filesystem::path& page, QWidget* owner);

}  // namespace tarvik::ui
