#pragma once
// The about box: "About.htm" of the Dialogs folder, modal over the main window, with the
// "Application" object, a fresh empty "Collection" and the host object "Window" (its OK,
// Enter and Escape close the box).
#include <QDialog>
#include <filesystem>

class QWebEngineView;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner;

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    AboutDialog(Application& app, CommandRunner& runner, const std::filesystem::path& page,
                QWidget* owner);
    QWebEngineView& View() { return *view_; }

  signals:
    void loadFinished(bool ok);

  private:
    void FitToContent();
    QWebEngineView* view_;
};

void ShowAboutDialog(Application& app, CommandRunner& runner, const std::filesystem::path& page,
                     QWidget* owner);

}  // namespace tarvik::ui
