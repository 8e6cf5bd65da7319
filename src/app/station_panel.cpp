#include "app/station_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "app/location_check.h"
#include "app/main_window_model.h"
#include "app/measurement_findings.h"
#include "app/number_entry.h"
#include "app/station_workflow.h"
#include "app/text_case.h"
#include "app/user_interface.h"
#include "components/text_format.h"
#include "components/units.h"
#include "export/discharge_share.h"
#include "instrument/orv_system.h"
#include "processing/orv_processed_data.h"

namespace tarvik {
namespace {

// Findings listed beside a station's results; the rest are counted on one more line.
constexpr std::size_t kPanelFindings = 3;

std::string WithUnit(const std::string& label, const std::string& unit) {
    return label + " (" + unit + ")";
}

// A station-table value, or `def` when the column or the value is missing.
double StationValue(const COrvProcessedData& data, const char* field, int station, double def) {
    const DoubleArray* c = data.StationColumn(field);
    if (c == nullptr || station < 0 || static_cast<std::size_t>(station) >= c->Count())
        return def;
    return c->IsValid(static_cast<std::size_t>(station))
               ? c->Value(static_cast<std::size_t>(station))
               : def;
}

}  // namespace

bool StationPanelModel::Connected() const {
    return ctx_.host.IsConnected();
}

bool StationPanelModel::SectionComplete() const {
    const int stage = ctx_.window.Stage();
    return !Connected() || stage == 0 || stage == 6;
}

// A station not yet in the table has no edge mark, so the workflow stage decides: in stages 1 and
// 4 the entry is an edge.
bool StationPanelModel::SelectedIsEdge() const {
    COrvProcessedData& data = ctx_.data;
    const int sel = data.SelectedStation();
    const int stage = ctx_.window.Stage();
    if (sel >= data.StationCount())
        return stage == 1 || stage == 4;
    return static_cast<int>(StationValue(data, "IsEdge", sel, 0.0)) != 0;
}

void StationPanelModel::Fill() {
    COrvProcessedData& data = ctx_.data;
    const double f = ctx_.system.IsMetric() ? 1.0 : kFeetPerMetre;
    const int sel = data.SelectedStation();
    const int stage = ctx_.window.Stage();
    collecting_ = stage == 5;
    unapplied_ = false;  // the inputs show the stored values again
    typed_ = false;
    filled_ = FilledNow();
    if (sel >= data.StationCount() && Connected()) {
        StationInputs in = data.NextStationLocation(true);
        if (stage == 2 || stage == 4) {
            in.userWaterDepth = 0.0;
            in.velCorrFactor = 1.0;
        }
        inputs_ = StationPanelInputs{in.profileLocation * f,
                                     in.userWaterDepth * f,
                                     in.gageHeight1 * f,
                                     in.gageHeight2 * f,
                                     in.velCorrFactor,
                                     in.sensorDepth * f,
                                     static_cast<int>(in.surfaceType),
                                     in.iceThickness * f,
                                     in.iceDepth * f,
                                     in.slushDepth * f};
    } else {
        auto v = [&](const char* field, double def = 0.0) {
            return StationValue(data, field, sel, def);
        };
        inputs_ = StationPanelInputs{v("ProfileLocation") * f,
                                     v("UserWaterDepth") * f,
                                     v("GageHeight1") * f,
                                     v("GageHeight2") * f,
                                     v("VelCorrFactor", 1.0),
                                     v("SensorDepth") * f,
                                     static_cast<int>(v("SurfaceType")),
                                     v("IceThickness") * f,
                                     v("IceDepth") * f,
                                     v("SlushDepth") * f};
    }
    BuildView();
}

StationPanelModel::Filled StationPanelModel::FilledNow() const {
    const COrvProcessedData& data = ctx_.data;
    return Filled{ctx_.window.Stage(), data.SelectedStation(), data.StationCount(),
                  ctx_.system.IsMetric()};
}

void StationPanelModel::Show() {
    if (!typed_ || FilledNow() != filled_) {
        Fill();
        return;
    }
    collecting_ = ctx_.window.Stage() == 5;
    BuildView();
    view_.saveChangesVisible = unapplied_;
}

void StationPanelModel::BuildView() {
    COrvProcessedData& data = ctx_.data;
    const bool metric = ctx_.system.IsMetric();
    const double f = metric ? 1.0 : kFeetPerMetre;
    const std::string len = metric ? "m" : "ft";
    const std::string vel = metric ? "m/s" : "ft/s";
    // The field tables' spelling, as the graphs, the cross-section and the data page show it.
    const std::string dis = metric ? "cms" : "cfs";
    const std::string noun = ctx_.host.StationNoun();
    const int sel = data.SelectedStation();
    const int count = data.StationCount();
    const int stage = ctx_.window.Stage();
    const bool connected = Connected();
    const int latest = data.LatestStation();
    const bool edge = SelectedIsEdge();

    StationPanelView v;
    v.header = "   " + noun + " Information";
    int non_edges = 0;
    for (int s = 0; s < count; ++s) {
        if (StationValue(data, "IsEdge", s, 0.0) <= 0.9)
            ++non_edges;
    }
    if (stage == 2)
        ++non_edges;
    if (edge) {
        v.titleLine = Format(sel == 0 ? "%s: Start Edge" : "%s: End Edge", noun);
    } else if (stage == 5) {
        const int n = std::max(sel, non_edges);
        v.titleLine = Format("%s: #%d of %d", noun, n, n);
    } else {
        v.titleLine = Format("%s: #%d of %d", noun, sel, non_edges);
    }

    std::string enter, escape;
    switch (stage) {
        case 1:
            enter = "Next " + noun;
            escape = "Go Back";
            break;
        case 2:
            enter = "Collect Data";
            escape = "Go Back";
            break;
        case 3:
            enter = "Accept";
            escape = "Repeat";
            break;
        case 4:
            enter = "End Transect";
            escape = "Go Back";
            break;
        default:
            break;
    }
    v.enterText = enter.empty() ? "" : UpperCase(enter) + " (Enter)";
    v.escapeText = escape.empty() ? "" : UpperCase(escape) + " (Escape)";
    const bool buttons = connected && !collecting_ && sel >= latest;
    v.enterVisible = v.escapeVisible = buttons;
    v.stopVisible = connected && collecting_;
    v.endSectionVisible = connected && stage == 3 && sel == latest;
    v.deleteText = "Delete " + noun;
    v.deleteVisible = !connected && (stage == 1 || stage == 3) && sel != 0 && sel != count - 1;
    const int maximum = SelectableMaximum(count, connected, stage);
    v.previousEnabled = !collecting_ && sel > 0;
    v.nextEnabled = !collecting_ && sel < maximum;
    v.saveChangesVisible = false;
    v.inputsEnabled = !collecting_;
    v.transducerEnabled = !collecting_ && !edge;
    v.iceRowsVisible = inputs_.surface == 1 || inputs_.surface == 2;
    v.slushRowVisible = inputs_.surface == 2;

    v.locationLabel = WithUnit("Location", len);
    v.userDepthLabel = WithUnit("User water depth", len);
    v.gaugeLabel = WithUnit("Gauge height", len);
    v.auxGaugeLabel = WithUnit("Aux gauge height", len);
    v.transducerLabel = WithUnit("Transducer depth", len);
    v.iceThicknessLabel = WithUnit("Actual ice thickness", len);
    v.iceDepthLabel = WithUnit("Water surface to bottom of ice", len);
    v.slushDepthLabel = WithUnit("Water surface to bottom of slush", len);
    v.meanSpeedLabel = WithUnit(noun + " Mean speed", vel);
    v.depthLabel = WithUnit(noun + " Depth", len);
    v.dischargeLabel = WithUnit(noun + " Discharge", dis);
    v.totalLabel = WithUnit("Total transect", dis);
    const double rated =
        ctx_.system.SettingsAs<double>("SiteInformation", "RatedDischargeInM3", 0.0);
    // With no rating entered the share of the measured total, and the label says so.
    const DischargeShares shares = StationDischargeShares(data);
    v.percentLabel = shares.ofRated
                         ? Format("%% of Rated Discharge (%.2f %s)", rated * f * f * f, dis)
                         : std::string(DischargeShareTitle(false));

    v.resultsVisible = (sel < count && !edge) || collecting_;
    // The station's profiles take the help panel's place while measuring a vertical.
    v.profileGraphsVisible =
        !edge && connected &&
        ((sel < count && (stage == 2 || stage == 3 || stage == 4)) || collecting_);
    if (v.resultsVisible && sel < count) {
        double total = 0.0;
        for (int s = 0; s < count; ++s)
            total += StationValue(data, "DischargeTotal", s, 0.0);
        // A vertical without a mean velocity says so rather than showing 0; its finding
        // below says why.
        const DoubleArray* speed = std::as_const(data).StationColumn("CorrMeanSpeed");
        const bool noSpeed = speed == nullptr || static_cast<std::size_t>(sel) >= speed->Count() ||
                             !speed->IsValid(static_cast<std::size_t>(sel));
        v.meanSpeed =
            noSpeed ? "\u2013" : Format("%.2f", StationValue(data, "CorrMeanSpeed", sel, 0.0) * f);
        v.depth = Format("%.2f", StationValue(data, "WaterDepth", sel, 0.0) * f);
        v.discharge = Format("%.2f", StationValue(data, "DischargeTotal", sel, 0.0) * f * f * f);
        v.total = Format("%.2f", total * f * f * f);
        const auto at = static_cast<std::size_t>(sel);
        v.percent = at < shares.percent.size() && shares.percent[at]
                        ? Format("%.1f", *shares.percent[at])
                        : std::string("\u2013");
    }
    const double volts = StationValue(data, "Voltage", sel, 1e9);
    const bool show_voltage =
        sel < count && std::fabs(volts) < 100000 &&
        ((connected && stage != 1 && stage != 4) || (!connected && sel != 0 && sel != count - 1));
    if (show_voltage)
        v.voltage = Format("Voltage: %.2f V", volts);
    if (sel >= 0 && sel < count) {
        const int refused = data.Stations()[static_cast<std::size_t>(sel)].refusedRecords;
        if (refused > 0)
            v.refused = Format("Records refused: %d", refused);
        // A vertical still being collected is judged once its samples are in.
        for (const QualityFinding& q : collecting_ ? std::vector<QualityFinding>{}
                                                   : StationFindings(ctx_.host.FindingsOfStations(),
                                                                     sel, SectionComplete())) {
            v.findings.push_back(PanelFinding{FindingLine(q), q.level == QualityLevel::Alert});
            if (v.resultsVisible && (q.code == "NoVelocity" || q.code == "IceToBed"))
                v.meanSpeed = "\u2013";
        }
        v.findingsListed = std::min(v.findings.size(), kPanelFindings);
        if (v.findings.size() > kPanelFindings)
            v.moreFindings = Format(connected ? "+%d more, listed with the final information"
                                              : "+%d more, listed on the Site Information",
                                    static_cast<int>(v.findings.size() - kPanelFindings));
    }
    view_ = v;
}

void StationPanelModel::InputChanged() {
    COrvProcessedData& data = ctx_.data;
    typed_ = true;
    if (!Connected() || data.SelectedStation() < data.StationCount()) {
        view_.saveChangesVisible = true;
        unapplied_ = true;
    }
    view_.iceRowsVisible = inputs_.surface == 1 || inputs_.surface == 2;
    view_.slushRowVisible = inputs_.surface == 2;
}

bool StationPanelModel::StoreInputs() {
    const bool connected = Connected();
    if (!view_.saveChangesVisible && !view_.enterVisible)
        return false;
    if (!connected && !view_.saveChangesVisible)
        return false;
    const int stage = ctx_.window.Stage();
    if (stage == 4 && connected &&
        ctx_.ui.MessageBox(
            "Do you want to end the measurement and complete all computations?" + FindingsSummary(),
            "End Measurement?", MessageButtons::YesNo) == MessageAnswer::No) {
        return false;
    }
    COrvProcessedData& data = ctx_.data;
    const double m = ctx_.system.IsMetric() ? 1.0 : 1.0 / kFeetPerMetre;
    const int sel = data.SelectedStation();
    const bool e = connected && sel == SelectableMaximum(data.StationCount(), connected, stage);

    if (!(e && stage != 3) && sel >= 0 && sel < data.StationCount()) {
        StationEntry& entry = data.Stations()[static_cast<std::size_t>(sel)];
        entry.location = inputs_.location * m;
        if (entry.startProfile != kNoProfile && entry.endProfile != kNoProfile &&
            entry.endProfile >= entry.startProfile) {
            const int first = entry.startProfile;
            const int n = entry.endProfile - entry.startProfile + 1;
            data.SetStationValue("ProfileLocation", inputs_.location * m, first, n);
            data.SetStationValue("UserWaterDepth", inputs_.userWaterDepth * m, first, n);
            data.SetStationValue("GageHeight1", inputs_.gaugeHeight * m, first, n);
            data.SetStationValue("GageHeight2", inputs_.auxGaugeHeight * m, first, n);
            data.SetStationValue("VelCorrFactor", inputs_.velCorrFactor, first, n);
            data.SetStationValue("SensorDepth", inputs_.transducerDepth * m, first, n);
            data.SetStationValue("IceThickness", inputs_.iceThickness * m, first, n);
            data.SetStationValue("IceDepth", inputs_.iceDepth * m, first, n);
            data.SetStationValue("SlushDepth", inputs_.slushDepth * m, first, n);
            if (!e)
                data.SetStationValue("SurfaceType", inputs_.surface, first, n);
        }
    }
    if (e) {
        // Reduced in the unit they were typed in: a length typed in feet and rounded again in
        // metres would come back as another number of feet.
        auto r = [](double v) { return RoundHalfAwayFromZero(v, 3); };
        StationInputs& in = data.Inputs();
        in.profileLocation = r(inputs_.location) * m;
        in.userWaterDepth = r(inputs_.userWaterDepth) * m;
        in.gageHeight1 = r(inputs_.gaugeHeight) * m;
        in.gageHeight2 = r(inputs_.auxGaugeHeight) * m;
        in.velCorrFactor = r(inputs_.velCorrFactor);
        in.sensorDepth = r(inputs_.transducerDepth) * m;
        in.iceThickness = r(inputs_.iceThickness) * m;
        in.iceDepth = r(inputs_.iceDepth) * m;
        in.slushDepth = r(inputs_.slushDepth) * m;
        in.surfaceType = inputs_.surface;
    }
    if (!connected)
        data.SetChanged(true);
    unapplied_ = false;
    typed_ = false;
    return true;
}

bool StationPanelModel::ConfirmNewStation() {
    COrvProcessedData& data = ctx_.data;
    const int stage = ctx_.window.Stage();
    const int sel = data.SelectedStation();
    if (!Connected() || (stage != 2 && stage != 4) ||
        sel != SelectableMaximum(data.StationCount(), true, stage)) {
        return true;
    }
    const bool metric = ctx_.system.IsMetric();
    const double f = metric ? 1.0 : kFeetPerMetre;
    const std::string unit = metric ? " m" : " ft";
    auto length = [&](double metres) { return InputText(metres * f, -1) + unit; };
    const std::string noun = LowerCase(ctx_.host.StationNoun());
    const std::vector<CollectedStation> collected = CollectedStations(data, sel);

    const double location = RoundHalfAwayFromZero(inputs_.location, 3) / f;
    const LocationCheck check = CheckLocation(collected, location);
    std::string doubt;
    switch (check.doubt) {
        case LocationDoubt::None:
            break;
        case LocationDoubt::AtPrevious:
            doubt = Format("The location %s is that of the previous %s.", length(location), noun);
            break;
        case LocationDoubt::Behind:
            doubt = Format(
                "The location %s lies behind the previous %s at %s: the section so far runs "
                "towards %s locations.",
                length(location), noun, length(check.previous),
                check.direction > 0 ? "larger" : "smaller");
            break;
        case LocationDoubt::BeyondEndEdge:
            doubt = Format(
                "The location %s lies beyond the end edge at %s (the previous %s is at "
                "%s).",
                length(location), length(check.endEdge), noun, length(check.previous));
            break;
        case LocationDoubt::FarFromPrevious:
            doubt = Format(
                "The location %s lies %s from the previous %s at %s, more than %d times the "
                "widest spacing so far (%s).",
                length(location), length(std::fabs(location - check.previous)), noun,
                length(check.previous), static_cast<int>(kFarSpacings), length(check.spacing));
            break;
    }
    if (!doubt.empty() &&
        ctx_.ui.MessageBox(doubt + Format("\n\nUse %s as the location?", length(location)),
                           "Location outside the section?",
                           MessageButtons::YesNoDefaultNo) == MessageAnswer::No) {
        return false;
    }

    // The first vertical is where an azimuth never entered would start to count.
    const bool first_vertical =
        stage == 2 && std::none_of(collected.begin(), collected.end(),
                                   [](const CollectedStation& s) { return !s.edge; });
    const double azimuth =
        ctx_.system.SettingsAs<double>("SiteInformation", "TransectAzimuthInDegrees", 0.0);
    if (first_vertical && azimuth == 0.0 &&
        ctx_.ui.MessageBox(
            "The azimuth of the section was never entered: it reads 0.00 degrees, and the "
            "speeds normal to the section are computed from it.\n\nCollect data with the "
            "azimuth 0.00 degrees?\n(No: nothing is collected; Go Back leads to the site "
            "information.)",
            "Azimuth not entered?", MessageButtons::YesNoDefaultNo) == MessageAnswer::No) {
        return false;
    }
    return true;
}

namespace {

// Enough lines for a message box on a small screen; the final information lists them all.
constexpr std::size_t kSummaryLines = 12;

}  // namespace

std::string StationPanelModel::FindingsSummary() {
    // The end edge is entered with this question: that it is missing is no finding.
    const COrvProcessedData& data = ctx_.data;
    const int last = data.StationCount() - 1;
    std::vector<const QualityFinding*> shown;
    for (const QualityFinding& q : ctx_.host.Findings())
        if (!(q.code == "EdgeMissing" && q.station && *q.station == last && last > 0))
            shown.push_back(&q);
    if (shown.empty())
        return "";
    int alerts = 0;
    for (const QualityFinding* q : shown)
        alerts += q->level == QualityLevel::Alert ? 1 : 0;
    std::string text = Format("\n\nQuality findings (%d alert(s), %d warning(s)):", alerts,
                              static_cast<int>(shown.size()) - alerts);
    for (std::size_t i = 0; i < shown.size() && i < kSummaryLines; ++i)
        text += "\n" + FindingLine(*shown[i]);
    if (shown.size() > kSummaryLines)
        text += Format("\n... and %d more, listed with the final information.",
                       static_cast<int>(shown.size() - kSummaryLines));
    return text;
}

bool StationPanelModel::AcceptDespiteAlerts() {
    COrvProcessedData& data = ctx_.data;
    const int sel = data.SelectedStation();
    std::string text;
    for (const QualityFinding& q :
         StationFindings(ctx_.host.FindingsOfStations(), sel, SectionComplete()))
        if (q.level == QualityLevel::Alert)
            text += q.message + "\n";
    if (text.empty())
        return true;
    text += Format("\nAccept this %s all the same? No keeps it here to be repeated.",
                   LowerCase(ctx_.host.StationNoun()));
    return ctx_.ui.MessageBox(text, "Quality Alert", MessageButtons::YesNoDefaultNo,
                              MessageIcon::Warning) == MessageAnswer::Yes;
}

void StationPanelModel::Enter() {
    if (!view_.enterVisible && !view_.saveChangesVisible)
        return;
    if (!ConfirmNewStation())
        return;
    // A station with an alert is not accepted by a key pressed out of habit.
    if (Connected() && ctx_.window.Stage() == 3 && !AcceptDespiteAlerts())
        return;
    if (!StoreInputs())
        return;
    COrvProcessedData& data = ctx_.data;
    const bool connected = Connected();
    const int stage = ctx_.window.Stage();
    if (connected && stage == 4) {
        // Back at the end edge input from the final information ("Review"): the end edge is
        // entered again, not added a second time.
        const auto isEdge = [&data](int s) { return StationValue(data, "IsEdge", s, 0.0) > 0.5; };
        int edges = 0;
        for (int s = 0; s < data.StationCount(); ++s)
            edges += isEdge(s) ? 1 : 0;
        const int latest = data.LatestStation();
        if (edges >= 2 && isEdge(latest))
            data.DeleteStation(latest);
    }
    if (connected && ((stage == 1 && data.StationCount() == 0) || stage == 4)) {
        // An edge entry is marked as one in the profile it makes.
        data.Inputs().isEdge = 1;
        data.AppendEdgeProfile();
        data.Inputs().isEdge = 0;
    }
    data.ReprocessAll();
    if (!connected) {
        ctx_.host.NotifyViews(kEventDataSet);
        return;
    }
    ctx_.host.Execute(stage == 3 ? "AcceptStation" : "OkNewStation");
}

void StationPanelModel::Escape() {
    if (!view_.saveChangesVisible && !view_.enterVisible)
        return;
    if (ctx_.window.Stage() == 3) {
        const std::string text =
            Format("Are you sure you want to repeat the measurement for this %s?",
                   LowerCase(ctx_.host.StationNoun()));
        if (ctx_.ui.MessageBox(text, "Repeat Measurement?", MessageButtons::YesNoDefaultNo) !=
            MessageAnswer::No) {
            ctx_.host.Execute("RepeatStation");
        }
        return;
    }
    ctx_.host.Execute("CancelStation");
}

void StationPanelModel::Stop() {
    if (ctx_.ui.MessageBox("Lose all data for this station?", "Stop data collection?",
                           MessageButtons::YesNo) == MessageAnswer::No) {
        return;
    }
    // The collection timer runs on behind the question: a station that completed meanwhile is
    // whole, and the operator decides at its results whether to accept or repeat it.
    if (ctx_.window.Stage() != 5) {
        ctx_.ui.MessageBox(Format("The %s completed while the question was open. It is kept: "
                                  "accept it, or repeat it.",
                                  LowerCase(ctx_.host.StationNoun())),
                           "Stop data collection?", MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    ctx_.host.Execute("StopStation");
    ctx_.host.Execute("RepeatStation");
}

void StationPanelModel::SaveChanges() {
    if (!StoreInputs())
        return;
    // Recomputing comes before saving so that the save command works on up-to-date results. If
    // saving fails, the exception skips the notification of the views.
    ctx_.data.ReprocessAll();
    ctx_.host.Execute("SaveFile");
    ctx_.host.NotifyViews(kEventDataSet);
}

void StationPanelModel::Delete() {
    const std::string text =
        Format("Are you sure you want to delete this %s?", LowerCase(ctx_.host.StationNoun()));
    if (ctx_.ui.MessageBox(text, "Confirm Delete?", MessageButtons::YesNoDefaultNo) ==
        MessageAnswer::No) {
        return;
    }
    COrvProcessedData& data = ctx_.data;
    if (data.SelectedStation() >= data.StationCount())
        return;
    data.DeleteStation(data.SelectedStation());
    data.ReprocessAll();
    ctx_.host.NotifyViews(kEventDataSet);
}

bool StationPanelModel::ReadyToEndSection() {
    if (Connected() && ctx_.window.Stage() == 3 && !AcceptDespiteAlerts())
        return false;
    return StoreInputs();
}

void StationPanelModel::EndSection() {
    // The command checks and stores the station first, whether the button or the End key
    // runs it.
    ctx_.host.Execute("EndSection");
}

}  // namespace tarvik
