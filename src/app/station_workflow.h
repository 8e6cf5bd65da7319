#pragma once
// The station commands: the moves between workflow stages and what each move does to the
// measurement (Enter/Escape of the panels end up here through the commander).
#include "app/panel_host.h"

namespace tarvik {

class WorkSession;

// The selectable range's upper end for Previous/Next, by the station count, the connection
// and the workflow stage.
int SelectableMaximum(int stationCount, bool connected, int stage);

class StationWorkflow {
  public:
    // The session holds the recording the workflow saves.
    StationWorkflow(PanelContext context, WorkSession& session)
        : ctx_(context), session_(session) {}

    void OkNewStation();
    void CancelStation();
    void AcceptStation();
    void RepeatStation();
    void EndSection();
    // Whether EndSection acts now: at the results of the latest station while connected.
    bool CanEndSection() const;
    // NextStation (+1) and PreviousStation (-1) within the selectable range.
    void MoveSelection(int delta);

  private:
    // One processing pass over all profiles and stations.
    void Process();
    // The workflow's own save: the recording file with its ".tvk" copy.
    void SaveRecording(const char* failureCaption);
    void GoToStage(int stage);

    PanelContext ctx_;
    WorkSession& session_;
};

}  // namespace tarvik
