#pragma once
// A web page that shows the program's own files and nothing else: requests for anything but
// file:, qrc: and data: addresses are refused, page scripts open no windows, and a link clicked
// on a page never takes the view elsewhere (pages act through commands).
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineView;

namespace tarvik::ui {

class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // Requests refused so far.
    int Refused() const { return refused_; }

  private:
    int refused_ = 0;
};

// Whether an address may be loaded by a page: the program's files, Qt resources, inline data.
bool IsLocalAddress(const QUrl& url);

class LocalWebPage : public QWebEnginePage {
    Q_OBJECT
  public:
    explicit LocalWebPage(QObject* parent = nullptr);
    const LocalOnlyInterceptor& Interceptor() const { return *interceptor_; }

  signals:
    // A link on the page asked for another address; the view stays where it is.
    void linkRefused(const QUrl& url);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

  private:
    LocalOnlyInterceptor* interceptor_;
};

// Gives the view a LocalWebPage (owned by the view) with the program's web settings.
LocalWebPage* InstallLocalPage(QWebEngineView& view);

}  // namespace tarvik::ui
