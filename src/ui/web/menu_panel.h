#pragma once
// The menu panel along the top of the main window: "Menu.htm" of the Views folder with the
// "Application" object and the host object "Window". After every command the page draws itself
// again from the Application's state; its height follows its content.
#include <QWidget>
#include <filesystem>

class QWebEngineView;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner;
class LocalWebPage;
class WebContext;
class ApplicationObject;
class HostObject;

class MenuPanel : public QWidget {
    Q_OBJECT
  public:
    MenuPanel(Application& app, CommandRunner& runner, std::filesystem::path page,
              QWidget* parent = nullptr);
    // Loads the page the first time (and after a failed load); afterwards the loaded page is
    // asked to draw itself again, which keeps the keyboard focus where it was.
    void Reload();
    QWebEngineView& View() { return *view_; }
    bool Loaded() const { return loaded_; }

  signals:
    // A native command identifier raised by the panel, with its control's rectangle in the
    // panel's coordinates (popup menus open below it).
    void nativeCommand(int id, QRect anchor);
    // Enter with no control focused, and Escape, inside the panel: meant for the visible page.
    void enterPressed();
    void escapePressed();
    void loadFinished(bool ok);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    Application& app_;
    CommandRunner& runner_;
    std::filesystem::path page_;
    QWebEngineView* view_;
    LocalWebPage* web_page_;
    WebContext* context_;
    ApplicationObject* application_;
    HostObject* host_;
    bool loaded_ = false;
    bool loading_ = false;
};

}  // namespace tarvik::ui
