#include "app/station_workflow.h"

#include <algorithm>

#include "app/application.h"

namespace tarvik {

void StationWorkflow::Process() {
    COrvProcessedData& data = app_.Data();
    data.ProcessProfileRange(0, data.ProfileCount());
}

void StationWorkflow::SaveRecording(const char* failureCaption) {
    WorkSession& session = app_.WorkSession();
    const std::string name = session.RecordingFileName().value_or(session.SaveFileName());
    if (name.empty() || !session.File().SaveMeasurement(name, true)) {
        app_.Ui().MessageBox("Failed to save data file.", failureCaption);
    }
}

void StationWorkflow::GoToStage(int stage) {
    app_.Window().ShowStationStage(stage);
    app_.NotifyViews(kEventStationOrStage);
}

void StationWorkflow::OkNewStation() {
    COrvProcessedData& data = app_.Data();
    MainWindowModel& window = app_.Window();
    const int stage = window.Stage();
    if (stage != 4 && stage != 6)
        data.SetSelectedStation(data.LatestStation() + 1);
    switch (stage) {
        case 0:
        case 1:
            Process();
            window.SetTabs(3, -1);
            GoToStage(stage + 1);
            break;
        case 2:
        case 3:
        case 5:
            Process();
            window.SetTabs(3, -1);
            // The stage is collecting before collection starts: the timer's first tick may
            // already find the station complete and move on.
            GoToStage(5);
            app_.Execute("StartStation");
            break;
        case 4:
            Process();
            SaveRecording("End Edge");
            app_.NotifyViews(kEventDataSet);
            window.SetTabs(4, -1);
            GoToStage(6);
            break;
        case 6: {
            Process();
            SaveRecording("End Edge");
            app_.System().SetFileStatus(2);
            data.SetFinished(true);
            app_.WorkSession().FinishRecording();
            app_.ClosePort();
            app_.NotifyViews(kEventDataSet);
            window.SetTabs(5, -1);
            window.ShowDataPage();
            app_.NotifyViews(kEventStationOrStage);
            break;
        }
        default:
            break;
    }
}

void StationWorkflow::CancelStation() {
    COrvProcessedData& data = app_.Data();
    MainWindowModel& window = app_.Window();
    switch (window.Stage()) {
        case 0:
            data.Reset();
            // The measurement is gone: its name must not stay as the title and the save target.
            app_.WorkSession().SetRecordingFileName("");
            app_.NotifyViews(kEventDataSet);
            window.ShowHtmlPage("");
            window.SetTabs(1, 1);
            app_.NotifyViews(kEventStationOrStage);
            break;
        case 1:
            data.DeleteStation(0);
            window.SetTabs(2, 2);
            GoToStage(0);
            break;
        case 2:
            data.SetSelectedStation(data.LatestStation());
            Process();
            if (data.StationCount() == 1) {
                data.DeleteStation(0);
                GoToStage(1);
            } else {
                GoToStage(3);
            }
            break;
        case 4:
            data.SetSelectedStation(data.LatestStation());
            Process();
            GoToStage(3);
            break;
        case 6:
            data.DeleteStation(data.LatestStation());  // the end edge
            data.SetSelectedStation(data.LatestStation());
            Process();
            GoToStage(4);
            break;
        default:
            break;
    }
}

void StationWorkflow::AcceptStation() {
    SaveRecording("Accept Station Data");
    Process();
    GoToStage(2);
}

void StationWorkflow::RepeatStation() {
    COrvProcessedData& data = app_.Data();
    // The station recorded last: the list is in order of location, so working towards smaller
    // locations puts it anywhere but at the end.
    data.DeleteStation(data.LatestStation());
    data.ReprocessAll();
    app_.NotifyViews(kEventDataSet);
    GoToStage(2);
}

void StationWorkflow::EndSection() {
    MainWindowModel& window = app_.Window();
    if (window.Stage() != 3 || window.Page() != VisiblePage::Results || !app_.IsConnected()) {
        return;
    }
    app_.Data().ReprocessAll();
    SaveRecording("Accept Station Data");
    GoToStage(4);
}

int StationWorkflow::SelectableMaximum() const {
    const int count = app_.Data().StationCount();
    if (!app_.IsConnected())
        return count - 1;
    switch (app_.Window().Stage()) {
        case 1:
            return 0;
        case 2:
        case 4:
            return count;
        default:
            return count - 1;
    }
}

void StationWorkflow::MoveSelection(int delta) {
    COrvProcessedData& data = app_.Data();
    const int maximum = std::max(SelectableMaximum(), 0);
    data.SetSelectedStation(std::clamp(data.SelectedStation() + delta, 0, maximum));
    Process();
    app_.NotifyViews(kEventStationOrStage);
}

}  // namespace tarvik
