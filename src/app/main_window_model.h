#pragma once
// The main window's state without the window: the workflow stage and the stages the tabs return
// to, the tab bar, the title, the visible page, the collection timer and its tick, the connect
// flow and the close prompt. The Qt window shows what this model says.
#include <string>

#include "app/window_rules.h"
#include "components/collection.h"

namespace tarvik {

class COrvCommunicator;
class COrvSystemConverter;
class IUserInterface;
class IWindowHost;
class WorkSession;

// The parts the main window model works on; all outlive it.
struct WindowContext {
    IUserInterface& ui;
    WorkSession& session;  // the measurement: its data document and instrument system
    COrvCommunicator& communicator;
    COrvSystemConverter& converter;
    const CollectionPtr& settings;  // the program settings (the owner's pointer, when replaced)
    IWindowHost& host;
};

enum class VisiblePage { Html, Data, Results };

class MainWindowModel {
  public:
    explicit MainWindowModel(WindowContext context) : ctx_(context) {}

    int Stage() const { return stage_; }
    int LastStationStage() const { return last_station_stage_; }
    int LastInformationStage() const { return last_information_stage_; }
    const TabBar& Tabs() const { return tabs_; }
    // -1 while no tab stands for the visible page.
    int CurrentTab() const { return tabs_.selected; }
    VisiblePage Page() const { return page_; }
    const std::string& HtmlPage() const { return html_page_; }
    const std::string& Title() const { return title_; }
    bool TimerRunning() const { return timer_running_; }
    // The progress clock's value (0..1) set at the last tick.
    double Progress() const { return progress_; }

    void SetTabs(int selected, int highest);
    // An empty name reloads the current page.
    void ShowHtmlPage(const std::string& fileName);
    void ShowDataPage();
    // -1 keeps the current stage.
    void ShowStationStage(int stage);
    void UpdateTitle();
    void TabClicked(int index);
    // Whether the tab at `index` is the one whose click shows the page now visible.
    bool TabShowsPage(int index) const;

    void StartCollectionTimer();
    void StopCollectionTimer();
    // One tick of the 100 ms collection timer while it runs.
    void TimerTick();

    // After Connect / UpdateConnection. ConnectFlow tells whether the instrument was found and
    // its whole configuration read; on failure the port is closed.
    bool ConnectFlow();
    void UpdateConnectionFlow();
    // The window close request: asks about edits typed but not applied and to save changes,
    // then quits. False, with the program left running, when a save that was wanted failed:
    // the measurement is then the only copy, and the crew can still save it elsewhere.
    bool Close();

    // While a save has failed and none has succeeded since: the line the window shows so that
    // nobody takes the measurement for saved; empty otherwise.
    std::string UnsavedNotice() const;

  private:
    // After a command shows a page: the tab standing for it is selected, when the bar has one
    // and the selected tab stands for another page.
    void SelectTabOfPage();
    bool ApplyConnection();
    void ConnectFailed();

    WindowContext ctx_;
    int stage_ = 0;
    int last_station_stage_ = 1;
    int last_information_stage_ = 0;
    TabBar tabs_{{"Start"}, 0};
    VisiblePage page_ = VisiblePage::Html;
    std::string html_page_ = "Start.htm";
    std::string title_ = kTitleBase;
    bool timer_running_ = false;
    double progress_ = 0.0;
};

}  // namespace tarvik
