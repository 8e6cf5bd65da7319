#include "app/main_window_model.h"

#include <algorithm>

#include "app/keeping_reconnect.h"
#include "app/panel_host.h"
#include "app/user_interface.h"
#include "components/text_format.h"
#include "file/work_session.h"
#include "instrument/orv_communicator.h"

namespace tarvik {

void MainWindowModel::SetTabs(int selected, int highest) {
    tabs_ = tarvik::SetTabs(tabs_, selected, highest, ctx_.host.IsConnected());
    ctx_.ui.SetTabs(tabs_.labels, tabs_.selected);
}

void MainWindowModel::UpdateTitle() {
    const WorkSession& s = ctx_.session;
    const bool start =
        page_ == VisiblePage::Html && html_page_.find("Start.htm") != std::string::npos;
    // A file opened although damaged stays marked as long as it is shown.
    const std::string opened = s.OpenedFileName().empty() || !s.File().Integrity().Damaged()
                                   ? s.OpenedFileName()
                                   : s.OpenedFileName() + " (damaged)";
    title_ =
        MainWindowTitle(ctx_.host.IsConnected(), s.RecordingFileName().value_or(""), opened, start);
    ctx_.ui.SetTitle(title_);
}

void MainWindowModel::ShowHtmlPage(const std::string& fileName) {
    if (!fileName.empty())
        html_page_ = fileName;
    page_ = VisiblePage::Html;
    ctx_.ui.ShowHtmlPage(fileName);
    UpdateTitle();
    // Selecting does not rebuild the tabs.
    tabs_.selected = html_page_.find("Start.htm") != std::string::npos ? 0 : 1;
    ctx_.ui.SetTabs(tabs_.labels, tabs_.selected);
}

void MainWindowModel::ShowDataPage() {
    page_ = VisiblePage::Data;
    ctx_.ui.ShowDataPage();
    UpdateTitle();
    SelectTabOfPage();
}

bool MainWindowModel::TabShowsPage(int index) const {
    const bool information = stage_ == 0 || stage_ == 6;
    const bool start = html_page_.find("Start.htm") != std::string::npos;
    switch (TabClickTarget(index, ctx_.host.IsConnected())) {
        case 0:
            return page_ == VisiblePage::Html && start;
        case 1:
            return page_ == VisiblePage::Html && !start;
        case 2:
            return page_ == VisiblePage::Results && information;
        case 3:
            return page_ == VisiblePage::Results && !information;
        case 4:
            return page_ == VisiblePage::Results && (stage_ == 4 || stage_ == 6);
        case 5:
            return page_ == VisiblePage::Data;
        default:
            return false;
    }
}

int MainWindowModel::StageTab() const {
    const int tab = stage_ == 0 || stage_ == 6 ? 2 : 3;
    return tab < static_cast<int>(tabs_.labels.size()) ? tab : -1;
}

void MainWindowModel::ShowStageTab() {
    const int tab = StageTab();
    if (tab < 0)
        return;
    ShowStationStage(-1);
    tabs_.selected = tab;
    ctx_.ui.SetTabs(tabs_.labels, tabs_.selected);
}

void MainWindowModel::SelectTabOfPage() {
    const int count = static_cast<int>(tabs_.labels.size());
    if (tabs_.selected >= 0 && tabs_.selected < count && TabShowsPage(tabs_.selected))
        return;
    for (int i = 0; i < count; ++i) {
        if (TabShowsPage(i)) {
            tabs_.selected = i;
            ctx_.ui.SetTabs(tabs_.labels, tabs_.selected);
            return;
        }
    }
    // No tab stands for the page (the data page during a measurement): none is selected, so
    // the bar never names a page that is not shown.
    tabs_.selected = -1;
    ctx_.ui.SetTabs(tabs_.labels, tabs_.selected);
}

void MainWindowModel::ShowStationStage(int stage) {
    if (stage >= 0) {
        stage_ = stage;
        if (stage == 0 || stage == 6) {
            last_information_stage_ = stage;
        } else {
            last_station_stage_ = stage;
        }
    }
    COrvProcessedData& data = ctx_.session.Data();
    switch (stage_) {
        case 2:
        case 5:
            data.SetSelectedStation(data.StationCount());
            break;
        case 4:
            // The end edge to come while measuring; in review the end edge that was measured,
            // not an empty one.
            data.SetSelectedStation(ctx_.host.IsConnected() ? data.StationCount()
                                                            : std::max(data.StationCount() - 1, 0));
            break;
        case 0:
        case 1:
            data.SetSelectedStation(0);
            break;
        case 3:
            data.SetSelectedStation(std::max(data.LatestStation(), 0));
            break;
        default:
            break;
    }
    page_ = VisiblePage::Results;
    ctx_.ui.ShowResultsPage(stage_);
    UpdateTitle();
    SelectTabOfPage();
}

void MainWindowModel::TabClicked(int index) {
    const int target = TabClickTarget(index, ctx_.host.IsConnected());
    // The tab chosen is the one selected, also where another tab shows the same page.
    if (target >= 2)
        tabs_.selected = index;
    switch (target) {
        case 0:
            ShowHtmlPage("Start.htm");
            break;
        case 1:
            ShowHtmlPage("Connection.htm");
            break;
        case 2:
            ShowStationStage(0);
            break;
        case 3:
            ShowStationStage(last_station_stage_);
            break;
        case 4:
            ShowStationStage(4);
            break;
        case 5:
            ShowDataPage();
            break;
        default:
            return;
    }
}

void MainWindowModel::StartCollectionTimer() {
    timer_running_ = true;
    progress_ = 0.0;
    ctx_.ui.StartCollectionTimer();
}

void MainWindowModel::StopCollectionTimer() {
    timer_running_ = false;
    ctx_.ui.StopCollectionTimer();
}

void MainWindowModel::TimerTick() {
    if (!timer_running_)
        return;
    COrvSystem& system = ctx_.session.System();
    COrvProcessedData& data = ctx_.session.Data();
    const double averaging = static_cast<double>(system.ProfilesPerBurst()) *
                             static_cast<double>(system.AveragingInterval()) * 1e6;
    const double elapsed = static_cast<double>(ctx_.communicator.ElapsedMicroseconds());
    progress_ = averaging > 0 ? std::min(elapsed / averaging, 1.0) : 1.0;

    // Two records can arrive within one tick: a station takes no more than it is configured
    // for, and what came beyond belongs to no station.
    int count = 0;
    ctx_.session.ReadRealtimeData(count, data.SamplesLeft());

    // A pulled cable or a silent instrument would otherwise leave the station collecting for
    // ever: end it as if complete, so the operator can accept or repeat what arrived.
    if (ctx_.communicator.LinkLost() && data.SamplesLeft() > 0) {
        StopCollectionTimer();
        data.SetSelectedStation(data.LatestStation());
        data.ProcessProfileRange(0, data.ProfileCount());
        ctx_.host.Execute("ShowResultsPage 3");
        ctx_.host.Execute("StopStation");
        // Told once, after the page shows what arrived; the measurement file so far is safe.
        ctx_.ui.MessageBox(
            Format("The link to the instrument was lost (%s). The samples that arrived are kept: "
                   "accept the station, or repeat it once the instrument is connected again.",
                   ctx_.communicator.LastError().c_str()),
            "Link lost", MessageButtons::Ok, MessageIcon::Warning);
        return;
    }

    if (data.SamplesLeft() <= 0) {
        StopCollectionTimer();
        data.SetSelectedStation(data.LatestStation());
        data.ProcessProfileRange(0, data.ProfileCount());
        ctx_.host.Execute("ShowResultsPage 3");
        ctx_.host.Execute("StopStation");
    }
}

bool MainWindowModel::ApplyConnection() {
    ctx_.session.ApplyUnitSystem(ctx_.settings);
    NormaliseTiming(ctx_.session.System());
    return true;
}

bool MainWindowModel::ConnectFlow() {
    auto node = ctx_.settings->CreateNode("Communications")->CreateNode("ORV");
    // With the window as owner the operator chooses the port in the connection dialog.
    if (ctx_.communicator.Connect(ctx_.ui.MainWindow(), node)) {
        ctx_.ui.RefreshMenu();
        ctx_.session.SetRecordingFileName("");
        ApplyConnection();
        SetTabs(1, 1);
        ShowHtmlPage("Connection.htm");
        return true;
    }
    ConnectFailed();
    return false;
}

void MainWindowModel::ConnectFailed() {
    // The port may be open with a configuration read in part: leaving it open would count as
    // connected and let a measurement start on that configuration.
    ctx_.host.ClosePort();
    const std::string error = ctx_.communicator.LastError();
    if (!error.empty())
        ctx_.ui.MessageBox(error, "Error finding system");
}

void MainWindowModel::UpdateConnectionFlow() {
    auto node = ctx_.settings->CreateNode("Communications")->CreateNode("ORV");
    // A measurement being recorded is kept whole, its settings included: the instrument is
    // only found again.
    const bool keep = ctx_.session.RecordingFileName().has_value();
    const bool connected =
        keep ? ReconnectKeepingMeasurement(ctx_.communicator, ctx_.session, ctx_.converter, node)
             : ctx_.communicator.Connect(nullptr, node);
    if (connected) {
        ctx_.ui.RefreshMenu();
        if (!keep)
            ApplyConnection();
        ShowHtmlPage("Connection.htm");
        return;
    }
    const std::string error = ctx_.communicator.LastError();
    if (!error.empty())
        ctx_.ui.MessageBox(error, "Error finding system");
}

bool MainWindowModel::Close() {
    ctx_.host.ConfirmUnappliedEdits();
    // Named by the file the save writes: the recording while one is made.
    if (!ctx_.session.SaveChangesIfWanted())
        return false;
    // Stopped while the window is still up: a silent instrument's wake-up shows its progress
    // window over it, where Cancel ends it, instead of holding up an exit with no window.
    if (ctx_.communicator.Collecting()) {
        StopCollectionTimer();
        ctx_.communicator.StopCollection(ctx_.ui.MainWindow());
    }
    ctx_.ui.Quit();
    return true;
}

std::string MainWindowModel::UnsavedNotice() const {
    const auto& problem = ctx_.session.UnsavedProblem();
    if (!problem)
        return {};
    // The reason is the file layer's last line ("No space left on device").
    const std::string& message = problem->message;
    const std::size_t cut = message.find_last_of('\n');
    const std::string reason = cut == std::string::npos ? message : message.substr(cut + 1);
    const bool recording = ctx_.session.RecordingFileName().has_value();
    return Format(
        "Not saved: %s could not be written%s. The measurement is kept in the program "
        "until a save succeeds: use Save As to save it elsewhere%s.",
        problem->path, reason.empty() ? "" : " (" + reason + ")",
        recording ? ", or make room and accept the next station" : "");
}

}  // namespace tarvik
