#pragma once
// A web page that shows the program's own files and nothing else: only Qt resources, inline
// data and files inside the folders it is given load (the data folder and the measurement's
// own folder; never /etc/passwd, never the network, no WebSocket), page scripts open no windows,
// and a link clicked on a page never takes the view elsewhere (pages act through commands).
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <filesystem>
#include <functional>
#include <vector>

class QWebEngineView;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

// The folders whose files a page may load. Asked at every request, because the measurement's
// folder follows the file that is open.
using PageFolders = std::function<std::vector<std::filesystem::path>()>;

// Whether a page may load the address: Qt resources, inline data, the blank page, and local
// files that lie inside one of the folders once links and ".." are resolved.
bool IsAllowedAddress(const QUrl& url, const std::vector<std::filesystem::path>& folders);

// The folders of the program's pages: its data folder and the folder of the measurement that
// is open or being recorded.
PageFolders ProgramPageFolders(Application& app);

class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    explicit LocalOnlyInterceptor(PageFolders folders, QObject* parent = nullptr);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // Requests refused so far.
    int Refused() const { return refused_; }

  private:
    PageFolders folders_;
    int refused_ = 0;
};

class LocalWebPage : public QWebEnginePage {
    Q_OBJECT
  public:
    explicit LocalWebPage(PageFolders folders, QObject* parent = nullptr);
    const LocalOnlyInterceptor& Interceptor() const { return *interceptor_; }
    bool Allows(const QUrl& url) const;

  signals:
    // A link on the page asked for another address; the view stays where it is.
    void linkRefused(const QUrl& url);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

  private:
    PageFolders folders_;
    LocalOnlyInterceptor* interceptor_;
};

// Gives the view a LocalWebPage (owned by the view) with the program's web settings.
LocalWebPage* InstallLocalPage(QWebEngineView& view, PageFolders folders);

}  // namespace tarvik::ui
