#pragma once
// The station commands: the moves between workflow stages and what each move does to the
// measurement (Enter/Escape of the panels end up here through the commander).
namespace tarvik {

class Application;

class StationWorkflow {
public:
    explicit StationWorkflow(Application& app) : app_(app) {}

    void OkNewStation();
    void CancelStation();
    void AcceptStation();
    void RepeatStation();
    void EndSection();
    // NextStation (+1) and PreviousStation (-1) within the selectable range.
    void MoveSelection(int delta);

    // The selectable range's upper end for Previous/Next.
    int SelectableMaximum() const;

private:
    // One processing pass over all profiles and stations.
    void Process();
    // The workflow's own save: the recording file with its ".tvk" copy.
    void SaveRecording(const char* failureCaption);
    void GoToStage(int stage);

    Application& app_;
};

}  // namespace tarvik
