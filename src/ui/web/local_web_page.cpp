/*
 * Keeps a web view on local content with two guards. The interceptor sees the requests a page
 * makes, including images, scripts and styles, and blocks those to other addresses.
 * acceptNavigationRequest decides where a frame may go, and turns down links and forms even when
 * their target is local. InstallLocalPage puts a page with both guards into a view.
 */
#include "ui/web/local_web_page.h"

#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

namespace tarvik::ui {

// QUrl gives the scheme in lower case, so "FILE:" matches as well. Of the about: addresses,
// about:blank alone passes.
bool IsLocalAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("file") || scheme == QLatin1String("qrc") ||
           scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank");
}

void LocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // Returning without block() lets the request go ahead.
    if (IsLocalAddress(info.requestUrl()))
        return;
    ++refused_;
    info.block(true);
}

LocalWebPage::LocalWebPage(QObject* parent)
    : QWebEnginePage(parent), interceptor_(new LocalOnlyInterceptor(this)) {
    // Set on the page and not on the profile, so other pages sharing the profile are unaffected.
    setUrlRequestInterceptor(interceptor_);
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Pages need this to read other files beside them through file: addresses.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LinksIncludedInFocusChain, true);
    // Keeps a load from taking the keyboard focus away from the widget that has it.
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
}

// Tests the address first, then the kind of navigation. The program's own load() and reloads pass,
// as does a local redirect inside a subframe.
bool LocalWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!IsLocalAddress(url))
        return false;
    // The program loads and reloads its pages itself; what a page's link or form asks for is
    // refused and told, never followed silently.
    if (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted ||
        (type == NavigationTypeRedirect && isMainFrame)) {
        emit linkRefused(url);
        return false;
    }
    return true;
}

QWebEnginePage* LocalWebPage::createWindow(WebWindowType) {
    // A null page tells the engine that no window was made, so the request for one ends here.
    return nullptr;
}

LocalWebPage* InstallLocalPage(QWebEngineView& view) {
    auto* page = new LocalWebPage(&view);
    view.setPage(page);
    return page;
}

}  // namespace tarvik::ui
