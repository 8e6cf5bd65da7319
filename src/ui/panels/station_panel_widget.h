#pragma once
// The station panel: the station's inputs, its results rows, the progress of a collection and
// the buttons of each workflow stage, all read from the core's StationPanelModel, which holds
// every rule (labels with units and noun, texts, visibility, what Enter and Escape do). Beside
// the inputs: the depth schematic, the context help and, while collecting, the progress clock.
#include <QWidget>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner;
class DepthSchematicWidget;
class HelpPanelWidget;
class ProfileGraphs;
class NumberTip;
class ProgressClockWidget;

class StationPanelWidget : public QWidget {
    Q_OBJECT
  public:
    StationPanelWidget(Application& app, CommandRunner& runner, QWidget* parent = nullptr);
    // Loads the inputs and the view from the model (the page's refresh).
    void Refresh();
    // The station's profile graphs, shown in the help panel's place while measuring.
    ProfileGraphs& Profiles() { return *profiles_; }
    // The collection's progress (0..1), at every timer tick.
    void ShowProgress(double progress);
    // The location selected and focused, as a new station's inputs are shown.
    void FocusFirst();
    // A station's collection starts or stops: the clock starts from 0, the pulse runs.
    void CollectionStarted();
    void CollectionStopped();

    DepthSchematicWidget& DepthSchematic() { return *schematic_; }
    ProgressClockWidget& Clock() { return *clock_; }
    HelpPanelWidget& Help() { return *help_; }
    NumberTip& Tip() { return *number_tip_; }

  signals:
    // The Enter and Escape buttons: the page runs them as the keys.
    void enterRequested();
    void escapeRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Input {
        QLabel* label;
        QLineEdit* edit;
        int decimals;  // -1: as short as the value allows
    };
    Input AddInput(QGridLayout* grid, int row, int decimals);
    void ShowView();
    void InputEdited();
    void UpdateDrawing(int dimension);

    Application& app_;
    CommandRunner& runner_;
    bool loading_ = false;
    QLabel* header_;
    QLabel* title_;
    Input location_, user_depth_, gauge_, aux_gauge_, corr_factor_, transducer_, ice_thickness_,
        ice_depth_, slush_depth_;
    QLabel* surface_label_;
    QComboBox* surface_;
    QLabel* mean_speed_label_;
    QLabel* depth_label_;
    QLabel* discharge_label_;
    QLabel* total_label_;
    QLabel* percent_label_;
    QLabel* mean_speed_;
    QLabel* depth_;
    QLabel* discharge_;
    QLabel* total_;
    QLabel* percent_;
    QLabel* voltage_;
    QLabel* refused_;
    QLabel* findings_;
    QLabel* more_findings_;
    QWidget* findings_area_ = nullptr;
    QWidget* results_;
    ProgressClockWidget* clock_;
    DepthSchematicWidget* schematic_;
    HelpPanelWidget* help_;
    ProfileGraphs* profiles_;
    NumberTip* number_tip_ = nullptr;
    QPushButton* enter_;
    QPushButton* escape_;
    QPushButton* stop_;
    QPushButton* end_section_;
    QPushButton* delete_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* save_;
    QPushButton* discard_;
};

}  // namespace tarvik::ui
