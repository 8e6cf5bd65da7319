#include "ui/pages/results_page.h"

#include <QVBoxLayout>

#include "app/application.h"
#include "graphs/view/cross_section_view.h"
#include "ui/panels/information_panel_widget.h"
#include "ui/panels/station_panel_widget.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {

ResultsPage::ResultsPage(Application& app, CommandRunner& runner, QWidget* parent)
    : Page(parent),
      app_(app),
      runner_(runner),
      information_(new InformationPanelWidget(app, runner, this)),
      station_(new StationPanelWidget(app, runner, this)),
      cross_section_(new graphs::CrossSectionView(
          app.Data(), [&app] { return app.StationNoun(); },
          [&app] {
              // Opened on the share field the strips are coloured by.
              return app.RunOperatorDialog(kDialogFieldSettings,
                                           app.Data().ProfileFields().IndexOf("PercentDischarge"));
          },
          this)) {
    cross_section_->SetFindingsSource([&app] { return app.ShownFindings(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(information_);
    layout->addWidget(station_);
    layout->addWidget(cross_section_, 1);
    station_->hide();
    connect(station_, &StationPanelWidget::enterRequested, this, &ResultsPage::Enter);
    connect(station_, &StationPanelWidget::escapeRequested, this, &ResultsPage::Escape);
}

void ResultsPage::Enter() {
    const int stage = app_.Window().Stage();
    if (mover_ && (stage == 1 || stage == 2 || stage == 4)) {
        const double x = app_.StationPanel().Inputs().location;
        mover_(app_.System().IsMetric() ? x : x / 3.28084);
    }
    runner_.Act([this] { app_.ResultsEnter(); });
    // Still here (a question answered No, a value refused): the location is ready to be typed
    // again.
    if (app_.Window().Stage() == stage && station_->isVisible())
        station_->FocusFirst();
}

void ResultsPage::FocusDefault() {
    if (station_->isVisible())
        station_->FocusFirst();
    else
        information_->FocusFirst();
}

void ResultsPage::Escape() {
    runner_.Act([this] { app_.ResultsEscape(); });
    // Discard while reviewing refills the panel's model and nothing else: the inputs and the
    // buttons follow it here, so a later Update stores what is shown.
    if (!app_.IsConnected() && information_->isVisible())
        information_->Refresh();
}

void ResultsPage::Refresh() {
    const int stage = app_.Window().Stage();
    const bool information = stage == 0 || stage == 6;
    // Another stage, or another station in the panel (a new one, or browsing): its values are
    // selected for typing over.
    const StationKey key{stage, app_.Data().SelectedStation(), app_.Data().StationCount()};
    const bool switched = key != shown_;
    shown_ = key;
    if (information) {
        station_->hide();
        information_->Refresh();
        information_->show();
        if (switched)
            information_->FocusFirst();
    } else {
        information_->hide();
        station_->Refresh();
        station_->show();
        if (switched)
            station_->FocusFirst();
    }
}

void ResultsPage::DataChanged(int) {
    if (isVisible())
        Refresh();
}

void ResultsPage::Tick() {
    if (station_->isVisible())
        station_->ShowProgress(app_.Window().Progress());
}

void ResultsPage::CollectionStarted() {
    station_->CollectionStarted();
}

void ResultsPage::CollectionStopped() {
    station_->CollectionStopped();
}

}  // namespace tarvik::ui
