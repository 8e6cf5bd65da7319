#include "ui/frame/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/application.h"
#include "app/native_commands.h"
#include "app/window_rules.h"
#include "graphs/view/cross_section_view.h"
#include "graphs/view/graph_window.h"
#include "ui/pages/data_page.h"
#include "ui/pages/results_page.h"
#include "ui/web/about_dialog.h"
#include "ui/web/html_page.h"
#include "ui/web/menu_panel.h"
#include "ui/web/report_view.h"
#include "ui/window/command_runner.h"
#include "ui/window/native_popup.h"

namespace tarvik::ui {

MainWindow::MainWindow(Application& app, CommandRunner& runner, QWidget* parent)
    : QWidget(parent),
      app_(app),
      runner_(runner),
      menu_(new MenuPanel(app, runner, app.Folders().views / "Menu.htm", this)),
      stack_(new QStackedWidget(this)),
      html_(new HtmlPage(app, runner, this)),
      data_(new DataPage(app, this)),
      results_(new ResultsPage(app, runner, this)),
      results_page_(static_cast<ResultsPage*>(results_)),
      tabs_(new QTabBar(this)),
      notice_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(menu_);
    // Red as an alarm, between the menu and the page, so no one takes the measurement for saved.
    notice_->setObjectName(QStringLiteral("unsavedNotice"));
    notice_->setWordWrap(true);
    notice_->setStyleSheet(QStringLiteral(
        "QLabel { background: rgb(200, 30, 30); color: white; font-weight: bold; padding: 4px; }"));
    notice_->hide();
    layout->addWidget(notice_);
    auto* pages = new QVBoxLayout;
    pages->setContentsMargins(3, 0, 5, 5);
    pages->addWidget(stack_);
    layout->addLayout(pages, 1);
    layout->addWidget(tabs_);
    stack_->addWidget(html_);
    stack_->addWidget(data_);
    stack_->addWidget(results_);

    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    // A click on another tab, or an arrow key on the bar, changes the selection; a click on the
    // selected tab changes nothing there but still shows its page.
    connect(tabs_, &QTabBar::currentChanged, this, &MainWindow::OnTabClicked);
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == tabs_->currentIndex())
            OnTabClicked(index);
    });
    connect(menu_, &MenuPanel::nativeCommand, this, [this](int id, QRect anchor) {
        NativeCommand(id, QRect(menu_->mapTo(this, anchor.topLeft()), anchor.size()));
    });
    connect(menu_, &MenuPanel::enterPressed, this, [this] {
        if (Page* page = VisiblePage())
            page->Enter();
    });
    connect(menu_, &MenuPanel::escapePressed, this, [this] {
        if (Page* page = VisiblePage())
            page->Escape();
    });
    connect(&runner_, &CommandRunner::commandDone, this, [this] {
        if (quitting_)
            return;
        RefreshMenu();
        ReturnFocusFromMenu();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now->window() == this && !menu_->isAncestorOf(now))
            page_focus_ = now;
    });

    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] {
        app_.Window().TimerTick();
        if (Page* page = VisiblePage())
            page->Tick();
    });

    ReportKeyProblems(global_keys_.Load(app.Folders().accelerators / "Global.acc"));
    qApp->installEventFilter(this);
    events_cookie_ = app.Data().Events().Advise([this](int code, std::int32_t, std::int32_t) {
        OnDataEvent(code);
        return 0;
    });

    setWindowIcon(QIcon(QString::fromStdString((app.Folders().base / "tarvik.svg").string())));
    menu_->Reload();
    // The model has chosen the first page and the title during initialisation.
    const TabBar& model_tabs = app.Window().Tabs();
    SetTabs(model_tabs.labels, model_tabs.selected);
    SetTitle(app.Window().Title());
    ShowHtmlPage(app.Window().HtmlPage());
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    app_.Data().Events().Unadvise(events_cookie_);
}

void MainWindow::ShowHtmlPage(const std::string& fileName) {
    LoadPageKeys({});
    html_->ShowPage(fileName.empty() ? std::filesystem::path() : app_.Folders().views / fileName);
    ShowPage(html_);
}

void MainWindow::ShowDataPage() {
    LoadPageKeys({});
    ShowPage(data_);
}

void MainWindow::ShowResultsPage(int stage) {
    LoadPageKeys(PageAcceleratorFile(stage));
    ShowPage(results_);
}

void MainWindow::ShowPage(Page* page) {
    stack_->setCurrentWidget(page);
    page->Refresh();
}

void MainWindow::SetTabs(const std::vector<std::string>& labels, int selected) {
    updating_tabs_ = true;
    const int count = static_cast<int>(labels.size());
    // A bar always has a current tab: "none selected" is a hidden one after the labels.
    const bool none = selected < 0 || selected >= count;
    const bool same = tabs_->count() == count + (none ? 1 : 0) && [&] {
        for (int i = 0; i < count; ++i) {
            if (tabs_->tabText(i).toStdString() != labels[static_cast<std::size_t>(i)])
                return false;
        }
        return true;
    }();
    if (!same) {
        while (tabs_->count() > 0)
            tabs_->removeTab(0);
        for (const std::string& label : labels)
            tabs_->addTab(QString::fromStdString(label));
        if (none)
            tabs_->setTabVisible(tabs_->addTab(QString()), false);
    }
    tab_labels_ = count;
    tabs_->setCurrentIndex(none ? count : selected);
    updating_tabs_ = false;
}

bool MainWindow::TabSelected() const {
    return tabs_->currentIndex() >= 0 && tabs_->currentIndex() < tab_labels_;
}

void MainWindow::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void MainWindow::RefreshMenu() {
    menu_->Reload();
    ShowUnsavedNotice();
}

void MainWindow::ShowUnsavedNotice() {
    const QString text = QString::fromStdString(app_.Window().UnsavedNotice());
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

void MainWindow::StartCollectionTimer() {
    timer_.start();
    results_->CollectionStarted();
}

void MainWindow::StopCollectionTimer() {
    timer_.stop();
    results_->CollectionStopped();
}

void MainWindow::ShowAboutBox(const std::filesystem::path& page) {
    ShowAboutDialog(app_, runner_, page, this);
}

void MainWindow::ShowReport(const std::filesystem::path& page, const Collection& tree) {
    ReportView view(app_, page, tree, this);
    view.exec();
}

void MainWindow::CloseForQuit() {
    quitting_ = true;
    timer_.stop();
    close();
}

Page* MainWindow::VisiblePage() const {
    return qobject_cast<Page*>(stack_->currentWidget());
}

void MainWindow::ReturnFocusFromMenu() {
    // Left in the panel, the focus would give the next Enter to the menu button just used
    // (its popup again, or Save As in place of the page's own action).
    QWidget* focus = focusWidget();
    if (focus == nullptr || !menu_->isAncestorOf(focus))
        return;
    if (page_focus_ != nullptr && page_focus_->isVisible() && page_focus_->isEnabled()) {
        page_focus_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Page* page = VisiblePage())
        page->FocusDefault();
}

void MainWindow::NativeCommand(int id, const QRect& anchor) {
    ReturnFocusFromMenu();
    const NativeContext natives = app_.Natives();
    const NativeAnswer answer = AnswerNative(id, natives);
    if (answer.kind == NativeAnswer::Kind::Popup) {
        const int chosen = RunPopup(answer.popup, mapToGlobal(anchor.bottomLeft()), this);
        // An item is a command or one of the window's own actions, as a button would be.
        if (chosen != 0 && AnswerNative(chosen, natives).kind != NativeAnswer::Kind::Popup)
            NativeCommand(chosen, anchor);
        return;
    }
    if (answer.kind == NativeAnswer::Kind::Command) {
        runner_.Run(answer.command);
        return;
    }
    if (!RunWindowAction(natives, id)) {
        QMessageBox::information(
            this, QStringLiteral("Tarvik"),
            tr("The command %1 is not available yet in this version.").arg(id));
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!quitting_) {
        // The model asks to save changes and then ends the program through Quit; a save that
        // was wanted and failed keeps the window, the only copy of the measurement, open.
        bool closed = false;
        runner_.Act([this, &closed] { closed = app_.Window().Close(); });
        if (!closed && !quitting_) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void MainWindow::LoadPageKeys(const std::string& file) {
    if (file == page_keys_file_)
        return;
    page_keys_file_ = file;
    if (file.empty()) {
        page_keys_.Clear();
        return;
    }
    ReportKeyProblems(page_keys_.Load(app_.Folders().accelerators / file));
}

void MainWindow::ReportKeyProblems(const QStringList& problems) {
    // A bad line must not keep the program from starting: it is told on stderr, where the
    // person who edited the file looks.
    for (const QString& p : problems)
        qWarning("%s", qPrintable(p));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (swallowed_key_ != 0 &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == swallowed_key_) {
            if (!key->isAutoRepeat()) {
                // Released; or pressed anew, when the release went elsewhere: that press is
                // the operator's own.
                swallowed_key_ = 0;
                if (event->type() == QEvent::KeyRelease)
                    return true;
            } else {
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress && !quitting_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys meant for this window; a modal dialog keeps its own.
        if (widget != nullptr && widget->window() == this &&
            QApplication::activeModalWidget() == nullptr) {
            if (HandleKey(static_cast<QKeyEvent*>(event), watched))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::HandleKey(QKeyEvent* key, QObject* target) {
    const QKeyCombination combination = key->keyCombination();
    for (const AcceleratorTable* table : {&global_keys_, &page_keys_}) {
        // A binding whose command would do nothing here leaves the key to the focused
        // control, as if the key were not bound.
        if (auto command = table->CommandFor(combination);
            command && app_.CommandActsNow(*command)) {
            runner_.Run(*command);
            return true;
        }
    }
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    const bool escape = k == Qt::Key_Escape;
    if (target == tabs_ && (enter || k == Qt::Key_Space) &&
        !(key->modifiers() & ~Qt::KeypadModifier) && TabSelected() &&
        !app_.Window().TabShowsPage(tabs_->currentIndex())) {
        // A command showed a page no tab stands for: on the bar, Enter and Space show the
        // selected tab's page again, as a click on it does. Otherwise Enter is the page's.
        OnTabClicked(tabs_->currentIndex());
        return true;
    }
    if (target == tabs_ && (k == Qt::Key_Left || k == Qt::Key_Right) &&
        !(key->modifiers() & ~Qt::KeypadModifier) && !TabSelected() &&
        app_.Window().StageTab() >= 0) {
        // No tab stands for the page shown (the data page during a measurement): an arrow
        // would step from beyond the last tab onto Review and run the end edge. Both go back
        // to the stage the measurement is at.
        runner_.Act([this] { app_.Window().ShowStageTab(); });
        tabs_->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z && key->modifiers() == Qt::AltModifier &&
        VisiblePage() == html_) {
        // Until a web page has the keyboard focus (at start nothing has it) its access keys
        // would go nowhere; the page's own script takes them once it has the focus.
        const auto* widget = qobject_cast<QWidget*>(target);
        if (widget == nullptr ||
            (!html_->View().isAncestorOf(widget) && !menu_->isAncestorOf(widget))) {
            html_->PressAccessKey(static_cast<char>('a' + (k - Qt::Key_A)));
            return true;
        }
    }
    if (!enter && !escape)
        return false;
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    Page* page = VisiblePage();
    if (page == nullptr)
        return false;
    // Inside a web page or the menu panel, the page's script decides: a focused button takes
    // Enter itself. A focused graph or cross-section opens its settings with Enter.
    if (auto* widget = qobject_cast<QWidget*>(target); widget != nullptr) {
        if ((page == html_ && html_->View().isAncestorOf(widget)) || menu_->isAncestorOf(widget))
            return false;
        if (enter && (qobject_cast<graphs::GraphWindow*>(widget) != nullptr ||
                      qobject_cast<graphs::CrossSectionView*>(widget) != nullptr))
            return false;
    }
    if (enter)
        page->Enter();
    else
        page->Escape();
    return true;
}

void MainWindow::OnTabClicked(int index) {
    if (updating_tabs_ || index < 0 || index >= tab_labels_)
        return;
    // A page shown puts the focus into its first field; a crew stepping through the tabs with
    // the arrow keys keeps it on the bar.
    const bool keep_focus = tabs_->hasFocus();
    runner_.Act([this, index] { app_.Window().TabClicked(index); });
    if (keep_focus)
        tabs_->setFocus(Qt::TabFocusReason);
}

void MainWindow::OnDataEvent(int code) {
    if (Page* page = VisiblePage())
        page->DataChanged(code);
    ShowUnsavedNotice();
}

}  // namespace tarvik::ui
