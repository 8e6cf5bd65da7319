#pragma once
// The results page, where the station workflow happens: the measurement information panel at
// stages 0 and 6, the station panel at the others, and below them the station cross-section.
// Enter and Escape go to the visible panel through the Application.
#include <functional>

#include "ui/window/page.h"

namespace tarvik {
class Application;
}

namespace tarvik::graphs {
class CrossSectionView;
}

namespace tarvik::ui {

class CommandRunner;
class InformationPanelWidget;
class StationPanelWidget;

class ResultsPage : public Page {
    Q_OBJECT
  public:
    ResultsPage(Application& app, CommandRunner& runner, QWidget* parent = nullptr);
    void Enter() override;
    void Escape() override;
    void FocusDefault() override;
    void Refresh() override;
    // Any sample-data notification refreshes the page, also a station change.
    void DataChanged(int code) override;
    // At every collection timer tick.
    void Tick() override;
    void CollectionStarted() override;
    void CollectionStopped() override;

    // In demo mode: carries the simulated instrument to a station's location (metres) before
    // Enter starts collecting there.
    void SetInstrumentMover(std::function<void(double)> mover) { mover_ = std::move(mover); }

    InformationPanelWidget& Information() { return *information_; }
    graphs::CrossSectionView& CrossSection() { return *cross_section_; }
    StationPanelWidget& Station() { return *station_; }

  private:
    Application& app_;
    CommandRunner& runner_;
    InformationPanelWidget* information_;
    StationPanelWidget* station_;
    graphs::CrossSectionView* cross_section_;
    std::function<void(double)> mover_;
    struct StationKey {
        int stage = -1, selected = -1, count = -1;
        bool operator==(const StationKey&) const = default;
    };
    StationKey shown_;
};

}  // namespace tarvik::ui
