#include "ui/frame/qt_user_interface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>

#include "app/application.h"
#include "ui/dialogs/settings_tree_dialog.h"
#include "ui/frame/dialog_factory.h"
#include "ui/frame/main_window.h"
#include "ui/web/about_dialog.h"
#include "ui/window/owner_window.h"
#include "ui/window/page.h"
#include "ui/window/page_printing.h"

namespace tarvik::ui {

QString QtNameFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (name.isEmpty())
            break;
        patterns.replace(';', ' ');
        filters << (name.contains('(') ? name : name + " (" + patterns + ")");
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// The key held down on a message box when it closed (0 when none): a box closes on the press,
// and its release and repeats would otherwise go to the window below.
class KeyDownWatch : public QObject {
  public:
    explicit KeyDownWatch(QWidget& box) : box_(box) { qApp->installEventFilter(this); }
    ~KeyDownWatch() override { qApp->removeEventFilter(this); }
    int down = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* widget = qobject_cast<QWidget*>(watched);
            const auto* key = static_cast<QKeyEvent*>(event);
            if (widget != nullptr && widget->window() == &box_ && !key->isAutoRepeat())
                down = event->type() == QEvent::KeyPress ? key->key() : 0;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& box_;
};

// A box sizes itself to its text, and a window manager cuts a longer title short ("Error
// starting data collection." over "Unable to wake up system."): widen it to hold the title
// beside the title bar's own buttons.
void KeepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    const QFontMetrics metrics(QApplication::font());
    const int title = metrics.horizontalAdvance(box.windowTitle());
    const int decoration = metrics.height() * 8;  // the window menu, minimise, maximise, close
    grid->addItem(new QSpacerItem(title + decoration, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QtUserInterface::QtUserInterface() {
    RegisterDialogs(dialogs_);
}

QWidget* QtUserInterface::Owner() const {
    return window_;
}

MessageAnswer QtUserInterface::MessageBox(const std::string& text, const std::string& caption,
                                          MessageButtons buttons, MessageIcon icon) {
    if (answerer_) {
        if (const std::optional<MessageAnswer> answer = answerer_(text, caption))
            return *answer;
    }
    QMessageBox box(Owner());
    box.setWindowTitle(QString::fromStdString(caption));
    // Messages quote file, site and station names as typed: markup in them is text.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    switch (icon) {
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::None:
            break;
    }
    const bool question = buttons != MessageButtons::Ok;
    if (question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == MessageButtons::YesNoDefaultNo ? QMessageBox::No
                                                                       : QMessageBox::Yes);
        // Escape answers No, as the window's Escape means "go back".
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    KeepTitleWhole(box);
    KeyDownWatch watch(box);
    const int answer = box.exec();
    if (watch.down != 0 && window_ != nullptr)
        window_->SwallowKeyUntilReleased(watch.down);
    if (question)
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    return MessageAnswer::Ok;
}

void QtUserInterface::ShowHtmlPage(const std::string& fileName) {
    if (window_ != nullptr)
        window_->ShowHtmlPage(fileName);
}

void QtUserInterface::ShowDataPage() {
    if (window_ != nullptr)
        window_->ShowDataPage();
}

void QtUserInterface::ShowResultsPage(int stage) {
    if (window_ != nullptr)
        window_->ShowResultsPage(stage);
}

void QtUserInterface::SetTabs(const std::vector<std::string>& labels, int selected) {
    if (window_ != nullptr)
        window_->SetTabs(labels, selected);
}

void QtUserInterface::SetTitle(const std::string& title) {
    if (window_ != nullptr)
        window_->SetTitle(title);
}

void QtUserInterface::RefreshMenu() {
    if (window_ != nullptr)
        window_->RefreshMenu();
}

DialogResult QtUserInterface::RunDialog(int id, const DialogContext& context) {
    return dialogs_.Run(id, Owner(), context);
}

std::optional<std::filesystem::path> QtUserInterface::ChooseFile(
    const std::string& title, const std::string& filter, const std::filesystem::path& start) {
    const QString chosen =
        QFileDialog::getOpenFileName(Owner(), QString::fromStdString(title),
                                     QString::fromStdString(start.string()), QtNameFilter(filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> QtUserInterface::ChooseFolder(const std::string& title) {
    const QString chosen =
        QFileDialog::getExistingDirectory(Owner(), QString::fromStdString(title));
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> QtUserInterface::ChooseSaveFile(
    const std::string& title, const std::string& filter, const std::filesystem::path& start) {
    QFileDialog dialog(Owner(), QString::fromStdString(title),
                       QString::fromStdString(start.string()), QtNameFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tds"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

void QtUserInterface::SetWaitCursor(bool on) {
    if (on) {
        if (wait_depth_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (wait_depth_ > 0 && --wait_depth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void QtUserInterface::ShowWaitProgress(const std::string& text) {
    if (text.empty()) {
        progress_.reset();
        return;
    }
    if (!progress_) {
        // A busy bar without Cancel: what is waited for must finish.
        progress_ = std::make_unique<QProgressDialog>(Owner());
        progress_->setWindowTitle(QString::fromStdString(kProgramName));
        progress_->setCancelButton(nullptr);
        progress_->setRange(0, 0);
        progress_->setMinimumDuration(0);
        progress_->setWindowModality(Qt::ApplicationModal);
    }
    progress_->setLabelText(QString::fromStdString(text));
    progress_->show();
    // Painted, and nothing the operator does in between runs a command.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUserInterface::StartCollectionTimer() {
    if (window_ != nullptr)
        window_->StartCollectionTimer();
}

void QtUserInterface::StopCollectionTimer() {
    if (window_ != nullptr)
        window_->StopCollectionTimer();
}

void QtUserInterface::ShowSettingsTree(const std::string& title, const Collection& tree) {
    ShowSettingsTreeDialog(Owner(), QString::fromStdString(title), tree);
}

void QtUserInterface::ShowHtmlDialog(const std::filesystem::path& page) {
    if (window_ != nullptr)
        window_->ShowAboutBox(page);
}

void QtUserInterface::PrintVisiblePage() {
    if (window_ == nullptr || window_->VisiblePage() == nullptr)
        return;
    ui::PrintVisiblePage(*window_->VisiblePage());
}

void QtUserInterface::Quit() {
    if (window_ != nullptr)
        window_->CloseForQuit();
    QCoreApplication::quit();
}

bool QtUserInterface::ShowReport(const std::filesystem::path& page, const Collection& tree) {
    if (window_ == nullptr || !std::filesystem::exists(page))
        return false;
    window_->ShowReport(page, tree);
    return true;
}

bool QtUserInterface::OpenDocument(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

OwnerWindow* QtUserInterface::MainWindow() {
    return AsOwner(window_);
}

}  // namespace tarvik::ui
