#include "app/information_panel.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "app/main_window_model.h"
#include "app/measurement_findings.h"
#include "app/number_entry.h"
#include "app/text_case.h"
#include "app/user_interface.h"
#include "components/text_format.h"
#include "components/units.h"
#include "instrument/orv_system.h"
#include "processing/orv_processed_data.h"
#include "processing/profile_leave_out.h"

namespace tarvik {
void InformationPanelModel::Fill() {
    unapplied_ = false;  // the boxes show the stored values again
    COrvSystem& s = ctx_.system;
    auto text = [&](const char* key) {
        return s.SettingsAs<std::string>("SiteInformation", key, "");
    };
    const double f = s.IsMetric() ? 1.0 : kFeetPerMetre;
    values_.siteName = text("SiteName");
    values_.siteNumber = text("SiteNumber");
    values_.siteLocation = text("SiteLocation");
    values_.party = text("MeasurementParty");
    values_.boat = text("MeasurementBoat");
    values_.weather = text("MeasurementWeather");
    values_.comments = text("SiteComments");
    values_.measurementNumber =
        Format("%d", s.SettingsAs<std::int16_t>("SiteInformation", "MeasurementNumber", 1));
    values_.startEdge = s.StartEdge();
    values_.ratedDischarge = Format(
        "%.2f", s.SettingsAs<double>("SiteInformation", "RatedDischargeInM3", 0.0) * f * f * f);
    values_.azimuth =
        Format("%.2f", s.SettingsAs<double>("SiteInformation", "TransectAzimuthInDegrees", 0.0));
    values_.quality = s.SettingsAs<std::int16_t>("SiteInformation", "MeasurementQuality", 0);

    const int tabs = static_cast<int>(ctx_.window.Tabs().labels.size());
    view_.buttonsVisible = ctx_.host.IsConnected() && (tabs == 3 || tabs == 5);
    SetButtons();
    FillFindings();
}

void InformationPanelModel::FillFindings() {
    const COrvProcessedData& data = ctx_.data;
    const bool connected = ctx_.host.IsConnected();
    view_.findings.clear();
    view_.findingsVisible =
        data.StationCount() > 0 && ((connected && ctx_.window.Stage() == 6) || !connected);
    if (!view_.findingsVisible)
        return;
    const bool metric = ctx_.system.IsMetric();
    const double f = metric ? 1.0 : kFeetPerMetre;
    int alerts = 0;
    for (const QualityFinding& q : ctx_.host.Findings()) {
        InformationFinding row;
        row.station = q.station.value_or(-1);
        row.level = QualityLevelTitle(q.level);
        row.location = q.location ? Format("%.2f %s", *q.location * f, metric ? "m" : "ft")
                                  : std::string("section");
        row.message = q.message;
        row.alert = q.level == QualityLevel::Alert;
        row.profile = q.profile.value_or(-1);
        row.leftOut = q.code == "ProfileLeftOut";
        alerts += row.alert ? 1 : 0;
        view_.findings.push_back(std::move(row));
    }
    const int warnings = static_cast<int>(view_.findings.size()) - alerts;
    view_.findingsTitle =
        view_.findings.empty()
            ? std::string("Quality findings: none")
            : Format("Quality findings: %d alert(s), %d warning(s)", alerts, warnings);
    if (chosenProfile_ >= 0) {
        for (std::size_t i = 0; i < view_.findings.size(); ++i)
            if (view_.findings[i].profile == chosenProfile_) {
                chosenFinding_ = static_cast<int>(i);
                break;
            }
        chosenProfile_ = -1;
    }
    SetProfileAction();
}

void InformationPanelModel::SetProfileAction() {
    const bool chosen =
        chosenFinding_ >= 0 && static_cast<std::size_t>(chosenFinding_) < view_.findings.size();
    const InformationFinding* f =
        chosen ? &view_.findings[static_cast<std::size_t>(chosenFinding_)] : nullptr;
    view_.chosenRow = chosen ? chosenFinding_ : -1;
    // While recording, the file is the instrument's record; profiles are left out on review.
    view_.profileActionEnabled = f && f->profile >= 0 && !ctx_.host.IsConnected();
    view_.profileActionText = f && f->leftOut ? "Put Profile Back" : "Leave Profile Out";
}

bool InformationPanelModel::ToggleChosenProfile() {
    if (!view_.profileActionEnabled)
        return false;
    const InformationFinding f = view_.findings[static_cast<std::size_t>(chosenFinding_)];
    const ProfileLeaveOutResult r = LeaveProfileOut(ctx_.data, f.profile, !f.leftOut);
    if (!r.changed) {
        ctx_.ui.MessageBox(r.message, view_.profileActionText, MessageButtons::Ok,
                           MessageIcon::Information);
        return false;
    }
    chosenProfile_ = f.profile;
    ctx_.host.NotifyViews(kEventDataSet);
    FillFindings();
    return true;
}

bool InformationPanelModel::SelectFinding(int row) {
    chosenFinding_ = row;
    SetProfileAction();
    if (row < 0 || static_cast<std::size_t>(row) >= view_.findings.size())
        return false;
    const int station = view_.findings[static_cast<std::size_t>(row)].station;
    if (station < 0 || station >= ctx_.data.StationCount())
        return false;
    ctx_.data.SetSelectedStation(station);
    ctx_.host.NotifyViews(kEventStationOrStage);
    return true;
}

void InformationPanelModel::SetButtons() {
    const bool connected = ctx_.host.IsConnected();
    const int stage = ctx_.window.Stage();
    std::string left = "Update";
    std::string right = "Discard";
    if (connected) {
        left = stage == 0 ? "Start Transect" : stage == 6 ? "Finish" : "";
        right = "Go Back";
    }
    view_.leftText = UpperCase(left) + " (Enter)";
    view_.rightText = UpperCase(right) + " (Escape)";
    view_.getAzimuthVisible = connected;
    view_.qualityEnabled = stage == 6 || !connected;
    const bool metric = ctx_.system.IsMetric();
    view_.ratedDischargeLabel = std::string("Rated Discharge (") + (metric ? "cms" : "cfs") + ")";
    view_.waterLevelStartLabel = std::string("Water Level - Start (") + (metric ? "m" : "ft") + ")";
    view_.waterLevelEndLabel = std::string("Water Level - End  (") + (metric ? "m" : "ft") + ")";
}

void InformationPanelModel::Edited() {
    if (!ctx_.host.IsConnected()) {
        view_.buttonsVisible = true;
        unapplied_ = true;
        SetButtons();
    }
}

void InformationPanelModel::TakeAzimuth(double degrees) {
    values_.azimuth = Format("%.2f", degrees);
    Edited();
}

bool InformationPanelModel::Apply() {
    // Enter acts only where its button shows: during a measurement the hidden buttons keep the
    // workflow from being moved from here.
    if (!view_.buttonsVisible)
        return false;
    const bool connected = ctx_.host.IsConnected();
    const std::optional<std::int16_t> number = MeasurementNumberFromText(values_.measurementNumber);
    if (!number) {
        ctx_.ui.MessageBox("The measurement number must be a whole number\nfrom 0 to 32767.",
                           "Measurement #", MessageButtons::Ok, MessageIcon::Warning);
        return false;
    }
    COrvSystem& s = ctx_.system;
    const double g = s.IsMetric() ? 1.0 : 1.0 / kFeetPerMetre;
    auto set = [&](const char* key, Variant v) {
        s.SetSettingsValue("SiteInformation", key, std::move(v));
    };
    set("SiteName", Variant(values_.siteName));
    set("SiteNumber", Variant(values_.siteNumber));
    set("SiteLocation", Variant(values_.siteLocation));
    set("MeasurementParty", Variant(values_.party));
    set("MeasurementBoat", Variant(values_.boat));
    set("MeasurementWeather", Variant(values_.weather));
    set("MeasurementNumber", Variant(*number));
    s.SetStartEdge(static_cast<std::uint8_t>(values_.startEdge));
    set("TransectAzimuthInDegrees",
        Variant(RoundHalfAwayFromZero(NumberOrZero(values_.azimuth), 2)));
    set("RatedDischargeInM3",
        Variant(RoundHalfAwayFromZero(NumberOrZero(values_.ratedDischarge) * g * g * g, 4)));
    set("MeasurementQuality", Variant(static_cast<std::int16_t>(values_.quality)));
    set("SiteComments", Variant(values_.comments));
    if (!connected)
        ctx_.data.SetChanged(true);
    unapplied_ = false;
    return true;
}

// The order matters: the settings are stored first, then the data is reprocessed, and only then
// are the views notified or the workflow moved on, so that both follow the new values.
void InformationPanelModel::Enter() {
    if (!Apply())
        return;
    ctx_.data.ReprocessAll();
    if (!ctx_.host.IsConnected()) {
        ctx_.host.NotifyViews(kEventDataSet);
        return;
    }
    ctx_.host.Execute("OkNewStation");
}

void InformationPanelModel::GoBack() {
    // As Enter: with the buttons hidden, Escape would end the measurement without a question.
    if (!view_.buttonsVisible)
        return;
    const bool connected = ctx_.host.IsConnected();
    if (connected && ctx_.ui.MessageBox("Are you sure you want to cancel the measurement?",
                                        "Cancel Measurement?",
                                        MessageButtons::YesNoDefaultNo) == MessageAnswer::No) {
        return;
    }
    if (connected) {
        ctx_.host.Execute("CancelStation");
        return;
    }
    Fill();
    view_.buttonsVisible = false;
}

}  // namespace tarvik
