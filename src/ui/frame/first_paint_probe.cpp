#include "ui/frame/first_paint_probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QUrl>

#include "ui/frame/main_window.h"
#include "ui/pages/results_page.h"
#include "ui/web/html_page.h"
#include "ui/window/page.h"

namespace tarvik::ui {

FirstPaintProbe::FirstPaintProbe(MainWindow& window,
                                 std::function<void(const std::string&)> painted)
    : window_(window), painted_(std::move(painted)) {}

FirstPaintProbe::~FirstPaintProbe() {
    if (watching_)
        qApp->removeEventFilter(this);
}

void FirstPaintProbe::Arm() {
    if (armed_)
        return;
    armed_ = true;
    page_ = window_.VisiblePage();
    if (page_ == nullptr)
        return;
    HtmlPage& html = window_.Html();
    if (page_ == &html && !html.Loaded()) {
        connect(
            &html, &HtmlPage::loadFinished, this, [this] { WatchPaints(); },
            Qt::SingleShotConnection);
        return;
    }
    WatchPaints();
}

void FirstPaintProbe::WatchPaints() {
    if (watching_ || page_ == nullptr)
        return;
    watching_ = true;
    qApp->installEventFilter(this);
    // What was painted before the content was there does not count: the page is painted anew.
    page_->update();
    for (QWidget* child : page_->findChildren<QWidget*>())
        child->update();
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !reported_ && page_ != nullptr) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && (widget == page_ || page_->isAncestorOf(widget))) {
            reported_ = true;
            qApp->removeEventFilter(this);
            watching_ = false;
            // The paints of one frame are all made before the window's buffer goes to the
            // screen, and that happens before the loop takes its next event.
            QTimer::singleShot(0, this, [this] { painted_(PageName()); });
        }
    }
    return QObject::eventFilter(watched, event);
}

std::string FirstPaintProbe::PageName() const {
    const QWidget* page = page_.data();
    if (page == &window_.Html())
        return QUrl(window_.Html().Address()).fileName().toStdString();
    if (page == &window_.Results())
        return "results page";
    return "data page";
}

}  // namespace tarvik::ui
