#include "ui/web/local_web_page.h"

#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>
#include <string>
#include <system_error>

#include "app/application.h"

namespace tarvik::ui {
namespace {

// The folder as a canonical text without a trailing separator; empty when it cannot be had or
// is the root (a root "folder" would let a page read every file).
std::string FolderText(const std::filesystem::path& folder) {
    std::error_code ec;
    std::string text = std::filesystem::weakly_canonical(folder, ec).string();
    if (ec)
        return {};
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

bool IsInsideOneOf(const QUrl& url, const std::vector<std::filesystem::path>& folders) {
    // A file on another host is never one of ours.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return false;
    const std::filesystem::path file(url.toLocalFile().toStdString());
    if (file.empty() || !file.is_absolute())
        return false;
    std::error_code ec;
    // Links are followed, so a link inside a folder cannot point a page outside it.
    const std::string resolved = std::filesystem::weakly_canonical(file, ec).string();
    if (ec)
        return false;
    for (const std::filesystem::path& folder : folders) {
        const std::string inside = FolderText(folder);
        if (inside.empty())
            continue;
        if (resolved.size() > inside.size() && resolved.compare(0, inside.size(), inside) == 0 &&
            resolved[inside.size()] == '/')
            return true;
    }
    return false;
}

}  // namespace

bool IsAllowedAddress(const QUrl& url, const std::vector<std::filesystem::path>& folders) {
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data") ||
        url.toString() == QLatin1String("about:blank"))
        return true;
    if (scheme == QLatin1String("file"))
        return IsInsideOneOf(url, folders);
    return false;
}

PageFolders ProgramPageFolders(Application& app) {
    return [&app] {
        std::vector<std::filesystem::path> folders{app.Folders().base};
        const std::string& file = app.WorkSession().SaveFileName();
        if (!file.empty())
            folders.push_back(std::filesystem::absolute(std::filesystem::path(file)).parent_path());
        return folders;
    };
}

LocalOnlyInterceptor::LocalOnlyInterceptor(PageFolders folders, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), folders_(std::move(folders)) {}

void LocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeWebSocket &&
        IsAllowedAddress(info.requestUrl(), folders_()))
        return;
    ++refused_;
    info.block(true);
}

LocalWebPage::LocalWebPage(PageFolders folders, QObject* parent)
    : QWebEnginePage(parent),
      folders_(folders),
      interceptor_(new LocalOnlyInterceptor(std::move(folders), this)) {
    setUrlRequestInterceptor(interceptor_);
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LinksIncludedInFocusChain, true);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
}

bool LocalWebPage::Allows(const QUrl& url) const {
    return IsAllowedAddress(url, folders_());
}

bool LocalWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!Allows(url))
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

LocalWebPage* InstallLocalPage(QWebEngineView& view, PageFolders folders) {
    auto* page = new LocalWebPage(std::move(folders), &view);
    view.setPage(page);
    return page;
}

}  // namespace tarvik::ui
