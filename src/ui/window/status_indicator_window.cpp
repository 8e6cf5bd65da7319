#include "ui/window/status_indicator_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <utility>

#include "ui/window/owner_window.h"

namespace tarvik::ui {

// The window itself; it never closes by itself: Cancel, Escape and the close button only tell.
class StatusIndicatorDialog : public QDialog {
  public:
    explicit StatusIndicatorDialog(std::function<void()> cancel) : cancel_(std::move(cancel)) {
        setObjectName(QStringLiteral("StatusIndicator"));
        setWindowTitle(QStringLiteral("Tarvik"));
        setWindowModality(Qt::ApplicationModal);
        // A step of the program, not a window of its own to shrink or enlarge.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setStyleSheet(QStringLiteral("QDialog { background-color: white; }"));
        auto* column = new QVBoxLayout(this);
        text_ = new QLabel(this);
        text_->setObjectName(QStringLiteral("text"));
        text_->setTextFormat(Qt::PlainText);
        text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
        column->addWidget(text_);
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("busy"));
        bar_->setRange(0, 0);  // busy: how long the instrument takes is not known
        bar_->setTextVisible(false);
        column->addWidget(bar_);
        auto* row = new QHBoxLayout;
        row->addStretch();
        cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
        cancel_button_->setObjectName(QStringLiteral("cancel"));
        // Enter held down from the command that started the wait must not cancel it.
        cancel_button_->setAutoDefault(false);
        row->addWidget(cancel_button_);
        column->addLayout(row);
        setFixedSize(sizeHint());
        connect(cancel_button_, &QPushButton::clicked, this, [this] { Cancel(); });
    }

    void SetText(const QString& text) { text_->setText(text); }
    QString Text() const { return text_->text(); }
    void Reset() {
        cancel_button_->setEnabled(true);
        cancel_button_->setFocus();
    }
    // Hidden, the window gives up its native window too: the window system's focus bookkeeping
    // may still name it (an activation of the owner that came while it showed is handed on to
    // it), and the keys would go on to a window no one sees. Shown again, it gets a new one.
    void ReleaseNativeWindow() { destroy(); }

  protected:
    void reject() override { Cancel(); }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        Cancel();
    }

  private:
    void Cancel() {
        cancel_button_->setEnabled(false);
        cancel_();
    }

    std::function<void()> cancel_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};

StatusIndicatorWindow::StatusIndicatorWindow() = default;

StatusIndicatorWindow::~StatusIndicatorWindow() = default;

QWidget* StatusIndicatorWindow::Owner() const {
    if (owner_)
        return owner_.data();
    // Named by no operation: over the dialog the crew works in (the azimuth dialog's compass),
    // else over the main window.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != dialog_.get() && modal->isVisible())
        return modal;
    return default_owner_.data();
}

QWidget* StatusIndicatorWindow::Window() const {
    return dialog_.get();
}

void StatusIndicatorWindow::SetOwner(OwnerWindow* owner) {
    owner_ = FromOwner(owner);
}

void StatusIndicatorWindow::Show() {
    cancelled_ = false;
    if (!dialog_) {
        dialog_ = std::make_unique<StatusIndicatorDialog>([this] { cancelled_ = true; });
    }
    // A window of its own, kept above and centred over its owner by the window manager; the
    // owner's widget does not own it (it lives as long as this indicator).
    shown_over_ = Owner();
    if (QWidget* owner = shown_over_.data()) {
        dialog_->winId();
        if (QWindow* handle = dialog_->windowHandle())
            handle->setTransientParent(owner->window()->windowHandle());
        const QRect area = owner->window()->frameGeometry();
        dialog_->move(area.center() - dialog_->rect().center());
    }
    dialog_->SetText(QString::fromStdString(text_));
    dialog_->Reset();
    // An activation handed back at the last Hide may not have arrived yet: keep that window.
    if (QWidget* active = QApplication::activeWindow();
        active != nullptr && active != dialog_.get())
        return_to_ = active;
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void StatusIndicatorWindow::Hide() {
    if (!dialog_ || !dialog_->isVisible())
        return;
    QWidget* active = QApplication::activeWindow();
    dialog_->hide();
    dialog_->ReleaseNativeWindow();
    // The keys go back where they went before (the input the crew was typing in), unless
    // another window has taken them meanwhile.
    QWidget* back = return_to_ ? return_to_.data() : shown_over_ ? shown_over_->window() : nullptr;
    if (back != nullptr && (active == nullptr || active == dialog_.get()))
        back->activateWindow();
}

void StatusIndicatorWindow::SetText(const std::string& text) {
    text_ = text;
    if (dialog_)
        dialog_->SetText(QString::fromStdString(text));
}

bool StatusIndicatorWindow::Poll(int /*value*/) {
    // Hidden, nothing blocks the main window: its events must wait for the program's own loop,
    // or a click there would start a command inside this one.
    if (dialog_ && dialog_->isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return cancelled_;
}

}  // namespace tarvik::ui
