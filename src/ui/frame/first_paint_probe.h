#pragma once
// The start-up time probe (--exit-after-first-paint): reports the first frame in which the main
// window shows the page it settled on with that page's content. Armed once the start-up work
// is done (the command line's file opened, or at once without one), it waits until the visible
// page has its content (an HTML page: its load has finished; the data and results pages: they
// were filled when shown), then for the next paint of that page or of a widget inside it; the
// report comes one turn of the event loop after that paint, when the frame has been handed to
// the screen. Nothing is watched before Arm, so the window pays nothing for it otherwise.
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

namespace tarvik::ui {

class MainWindow;
class Page;

class FirstPaintProbe : public QObject {
    Q_OBJECT
  public:
    // `painted` gets what the frame showed: "data page", "results page" or the HTML page's file.
    FirstPaintProbe(MainWindow& window, std::function<void(const std::string& page)> painted);
    ~FirstPaintProbe() override;
    // Starts watching the page visible now; a second call changes nothing.
    void Arm();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void WatchPaints();
    std::string PageName() const;

    MainWindow& window_;
    std::function<void(const std::string&)> painted_;
    QPointer<Page> page_;
    bool armed_ = false;
    bool watching_ = false;
    bool reported_ = false;
};

}  // namespace tarvik::ui
