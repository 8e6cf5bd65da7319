#pragma once
// The HTML page of the main window: shows a page file of the Views folder with its context
// objects published to the page's script ("Application", "Communicator", "GpsCommunicator",
// "Collection" and the host object "Window").
#include <QPointer>
#include <QString>
#include <filesystem>

#include "ui/web/host_object.h"
#include "ui/web/web_context.h"
#include "ui/window/page.h"

class QWebEngineView;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner;
class LocalWebPage;

class HtmlPage : public Page {
    Q_OBJECT
  public:
    HtmlPage(Application& app, CommandRunner& runner, QWidget* parent = nullptr);
    ~HtmlPage() override;
    // Shows the page file; an empty path reloads the current page with a fresh context.
    void ShowPage(const std::filesystem::path& file);
    // The address of the page shown ("file:///..."); empty before the first page.
    QString Address() const { return address_; }
    // Whether the page shown last has finished loading (successfully or not).
    bool Loaded() const { return loaded_; }
    void Enter() override;
    void Escape() override;
    void FocusDefault() override;
    // Presses the page's enabled control whose access key is `letter` (a-z), as Alt+letter does
    // in the page once it has the keyboard focus.
    void PressAccessKey(char letter);
    QWebEngineView& View() { return *view_; }
    LocalWebPage& WebPage() { return *page_; }
    // The context of the page shown; none before the first page.
    WebContext* Context() const { return context_; }

  signals:
    void loadFinished(bool ok);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Views/Html in the program settings.
    void EnsureSettingsNode();
    Application& app_;
    CommandRunner& runner_;
    QWebEngineView* view_;
    LocalWebPage* page_;
    QPointer<WebContext> context_;
    QPointer<HostObject> host_;
    std::filesystem::path file_;
    QString address_;
    bool loaded_ = false;
};

}  // namespace tarvik::ui
