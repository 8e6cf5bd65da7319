#pragma once
// The program's one top-level window: the menu panel along the top, the three pages (HTML,
// data, results) one at a time, the workflow tab bar along the bottom, the keyboard tables,
// the collection timer and the close prompt. The state it shows is the core's
// MainWindowModel; this class only draws it and forwards the operator's input.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/keys/accelerator_table.h"

class QLabel;
class QStackedWidget;
class QTabBar;

namespace tarvik {
class Application;
class Collection;
}  // namespace tarvik

namespace tarvik::ui {

class CommandRunner;
class HtmlPage;
class MenuPanel;
class Page;
class ResultsPage;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow(Application& app, CommandRunner& runner, QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- what the core asks through the user-interface services ---
    void ShowHtmlPage(const std::string& fileName);
    void ShowDataPage();
    void ShowResultsPage(int stage);
    void SetTabs(const std::vector<std::string>& labels, int selected);
    void SetTitle(const std::string& title);
    void RefreshMenu();
    void StartCollectionTimer();
    void StopCollectionTimer();
    bool TimerRunning() const { return timer_.isActive(); }
    // The about box over this window.
    void ShowAboutBox(const std::filesystem::path& page);
    // The discharge report page, modal over the window.
    void ShowReport(const std::filesystem::path& page, const Collection& tree);
    // Ends the window without asking again (the model has asked already).
    void CloseForQuit();
    // A message box closed while `key` was held down: that press was the box's, so the key's
    // repeats and its release never reach the page (Enter would run the page's Enter again).
    void SwallowKeyUntilReleased(int key) { swallowed_key_ = key; }

    // A native command identifier: a button's command, a popup below `anchor` (in this
    // window's coordinates), the settings viewer or the diagnostics.
    void NativeCommand(int id, const QRect& anchor);

    HtmlPage& Html() { return *html_; }
    ResultsPage& Results() { return *results_page_; }
    MenuPanel& Menu() { return *menu_; }
    Page* VisiblePage() const;
    QTabBar& Tabs() { return *tabs_; }
    // Whether a tab is selected; none is while no tab stands for the visible page.
    bool TabSelected() const;
    // The line that says the measurement is not saved; hidden while there is nothing to say.
    const QLabel& UnsavedNotice() const { return *notice_; }
    const AcceleratorTable& GlobalKeys() const { return global_keys_; }
    const AcceleratorTable& PageKeys() const { return page_keys_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowPage(Page* page);
    void LoadPageKeys(const std::string& file);
    void ReportKeyProblems(const QStringList& problems);
    bool HandleKey(QKeyEvent* key, QObject* target);
    void OnTabClicked(int index);
    void OnDataEvent(int code);
    void ShowUnsavedNotice();
    // A menu command or popup has ended: the focus leaves the menu panel for the page.
    void ReturnFocusFromMenu();

    Application& app_;
    CommandRunner& runner_;
    MenuPanel* menu_;
    QStackedWidget* stack_;
    HtmlPage* html_;
    Page* data_;
    Page* results_;
    ResultsPage* results_page_;
    QTabBar* tabs_;
    QLabel* notice_;
    QTimer timer_;
    AcceleratorTable global_keys_;
    AcceleratorTable page_keys_;
    std::string page_keys_file_;
    QPointer<QWidget> page_focus_;  // the last focus outside the menu panel
    int tab_labels_ = 0;            // the tabs that stand for pages; a hidden one may follow
    bool updating_tabs_ = false;
    bool quitting_ = false;
    int swallowed_key_ = 0;
    int events_cookie_ = 0;
};

}  // namespace tarvik::ui
