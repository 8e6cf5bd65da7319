#pragma once
// The menu panel along the top of the main window: "Menu.htm" of the Views folder, reloaded
// after every command so its entries follow the application's state.
#include <QWidget>
#include <filesystem>

class QWebEngineView;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner;

class MenuPanel : public QWidget {
    Q_OBJECT
  public:
    MenuPanel(Application& app, CommandRunner& runner, std::filesystem::path page,
              QWidget* parent = nullptr);
    void Reload();

  signals:
    // A native command identifier raised by the panel, with its control's rectangle in the
    // panel's coordinates (popup menus open below it).
    void nativeCommand(int id, QRect anchor);

  private:
    Application& app_;
    CommandRunner& runner_;
    std::filesystem::path page_;
    QWebEngineView* view_;
};

}  // namespace tarvik::ui
