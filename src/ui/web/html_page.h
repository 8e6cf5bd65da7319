#pragma once
// The HTML page of the main window: shows a page file of the Views folder with its context
// objects published to the page's script.
#include <QString>
#include <filesystem>

#include "ui/window/page.h"

class QWebEngineView;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner;

class HtmlPage : public Page {
    Q_OBJECT
  public:
    HtmlPage(Application& app, CommandRunner& runner, QWidget* parent = nullptr);
    // Shows the page file; an empty path reloads the current page with a fresh context.
    void ShowPage(const std::filesystem::path& file);
    // The address of the page shown ("file:///..."); empty before the first page.
    QString Address() const { return address_; }
    void Enter() override;
    void Escape() override;
    QWebEngineView& View() { return *view_; }

  signals:
    void loadFinished(bool ok);

  private:
    Application& app_;
    CommandRunner& runner_;
    QWebEngineView* view_;
    std::filesystem::path file_;
    QString address_;
};

}  // namespace tarvik::ui
