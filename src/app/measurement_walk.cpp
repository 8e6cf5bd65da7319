#include "app/measurement_walk.h"

#include <filesystem>
#include <thread>
#include <utility>

#include "app/application.h"
#include "components/text_format.h"
#include "processing/document_processing.h"

namespace tarvik {
namespace {

// Takes the result by value, so a file name and station count already filled in survive in the
// failed result.
WalkResult Fail(WalkResult r, std::string why) {
    r.ok = false;
    r.error = std::move(why);
    return r;
}

std::string StageError(Application& app, int expected, const char* step) {
    return Format("%s: expected stage %d, at stage %d", step, expected, app.Window().Stage());
}

// Fills the station panel, sets the inputs of this station and presses Enter.
void EnterStation(Application& app, const WalkPlan& plan, double location, double userDepth) {
    // Fill has to run before the assignments, or it could overwrite the plan's values;
    // InputChanged then reports them to the panel before Enter acts on them.
    StationPanelModel& panel = app.StationPanel();
    panel.Fill();
    StationPanelInputs& in = panel.Inputs();
    in.location = location;
    in.userWaterDepth = userDepth;
    in.transducerDepth = plan.sensorDepth;
    in.surface = plan.surface;
    in.iceThickness = plan.iceThickness;
    in.iceDepth = plan.iceDepth;
    in.slushDepth = plan.slushDepth;
    in.velCorrFactor = 1.0;
    panel.InputChanged();
    panel.Enter();
}

// Ends the collecting station as the collection timer does when the configured profiles are
// in, so the operator can accept what arrived.
void EndStationWithWhatArrived(Application& app) {
    // Stopping the timer makes TimerRunning false, so after a failed start the wait loop in
    // WalkMeasurement is never entered.
    COrvProcessedData& data = app.Data();
    app.Window().StopCollectionTimer();
    data.SetSelectedStation(data.LatestStation());
    data.ProcessProfileRange(0, data.ProfileCount());
    app.Execute("ShowResultsPage 3");
    app.Execute("StopStation");
}

// Keeps the partial station, as the operator would accept it, then stops: nothing more can be
// collected without the instrument. A station that received nothing is dropped instead.
WalkResult StopWithWhatArrived(Application& app, WalkResult r, const std::string& why) {
    COrvProcessedData& data = app.Data();
    const int latest = data.LatestStation();
    // The negative test short-circuits, so the index is used only when there is a latest station.
    const bool empty =
        latest < 0 || data.Stations()[static_cast<std::size_t>(latest)].startProfile == kNoProfile;
    if (empty)
        app.Execute("RepeatStation");
    else
        app.StationPanel().Enter();  // Accept: saves the file
    // Read after the accept or repeat above, so the count reflects a station kept or dropped.
    r.file = app.WorkSession().RecordingFileName().value_or("");
    r.stations = data.StationCount();
    std::string message = why;
    if (empty)
        message += " No data arrived there.";
    // With an error code, exists returns false on a file system error instead of throwing, and the
    // sentence about saved stations is left out.
    std::error_code ec;
    if (!r.file.empty() && std::filesystem::exists(r.file, ec))
        message += Format(" The stations measured so far are saved in %s.", r.file.c_str());
    return Fail(std::move(r), std::move(message));
}

}  // namespace

WalkResult WalkMeasurement(Application& app, const WalkPlan& plan,
                           const std::function<bool(double)>& moveTo) {
    WalkResult r;
    // What Connect returned, not whether a port is open: a configuration read in part leaves
    // nothing fit to measure with.
    if (!app.ExecuteWithResult("Connect").result) {
        return Fail(r, "Unable to connect: " + app.Communicator().LastError());
    }
    app.System().SetProfilesPerBurst(plan.profiles);

    app.Execute("StartMeasurement");
    if (app.Window().Stage() != 0)
        return Fail(r, "The measurement did not start.");
    // The plan's values are metres, whatever units the user's program settings show: set after
    // the start, which applies those settings to the fields.
    app.WorkSession().UseUnitSystem(1);
    if (!plan.outputFile.empty())
        app.WorkSession().SetRecordingFileName(plan.outputFile);

    InformationPanelModel& info = app.Information();
    info.Fill();
    info.Values().siteName = plan.siteName;
    info.Values().azimuth = Format("%.2f", plan.azimuth);
    info.Enter();
    if (app.Window().Stage() != 1)
        return Fail(r, StageError(app, 1, "Site information"));

    EnterStation(app, plan, plan.startLocation, plan.startDepth);
    if (app.Window().Stage() != 2)
        return Fail(r, StageError(app, 2, "Start edge"));

    for (std::size_t i = 0; i < plan.locations.size(); ++i) {
        const double x = plan.locations[i];
        if (!moveTo(x))
            return Fail(r, Format("Unable to move the instrument to %.3f m", x));
        EnterStation(app, plan, x, 0.0);
        const auto deadline = std::chrono::steady_clock::now() + plan.stationTimeout;
        // A failed start leaves the timer running with nothing to collect.
        const bool started = !app.Window().TimerRunning() || app.Communicator().Collecting();
        const std::string not_started = started ? std::string() : app.Communicator().LastError();
        if (!started)
            EndStationWithWhatArrived(app);
        bool silent = false;
        while (app.Window().TimerRunning()) {
            if (std::chrono::steady_clock::now() > deadline) {
                silent = true;
                EndStationWithWhatArrived(app);
                break;
            }
            std::this_thread::sleep_for(plan.tick);
            app.Window().TimerTick();
        }
        if (app.Window().Stage() != 3)
            return Fail(r, StageError(app, 3, "Collection"));
        app.StationPanel().Fill();
        if (!started) {
            return StopWithWhatArrived(
                app, std::move(r),
                Format("Unable to start data collection at %.3f m: %s", x, not_started.c_str()));
        }
        if (silent || app.Communicator().LinkLost()) {
            const std::string why =
                silent ? Format(
                             "The instrument fell silent at %.3f m: no complete station "
                             "within %.0f s.",
                             x, std::chrono::duration<double>(plan.stationTimeout).count())
                       : Format("The link to the instrument was lost at %.3f m (%s).", x,
                                app.Communicator().LastError().c_str());
            return StopWithWhatArrived(app, std::move(r), why);
        }
        if (i + 1 < plan.locations.size()) {
            app.StationPanel().Enter();  // Accept
            if (app.Window().Stage() != 2)
                return Fail(r, StageError(app, 2, "Accept"));
        } else {
            app.StationPanel().EndSection();
            if (app.Window().Stage() != 4)
                return Fail(r, StageError(app, 4, "End section"));
        }
    }
    if (plan.locations.empty())
        return Fail(r, "No verticals to measure.");

    EnterStation(app, plan, plan.endLocation, plan.endDepth);
    if (app.Window().Stage() != 6)
        return Fail(r, StageError(app, 6, "End edge"));
    info.Fill();
    info.Enter();  // Finish

    WorkSession& session = app.WorkSession();
    COrvProcessedData& data = app.Data();
    r.file = session.OpenedFileName();
    r.stations = data.StationCount();
    const DoubleArray* q = std::as_const(data).StationColumn("DischargeTotal");
    for (int s = 0; q != nullptr && s < data.StationCount(); ++s) {
        if (q->IsValid(static_cast<std::size_t>(s)))
            r.discharge += q->Value(static_cast<std::size_t>(s));
    }
    Collection u;
    ComputeUncertainty(data, u);
    r.uncertaintyIso =
        u.CreateNode("UncertaintyISO")->GetItemValue("Uncert-Total", Variant(0.0)).ToDouble();
    r.uncertaintyIve =
        u.CreateNode("UncertaintyNN")->GetItemValue("Uncert-Total", Variant(0.0)).ToDouble();
    r.ok = !r.file.empty() && !app.IsConnected();
    if (!r.ok)
        r.error = "The measurement did not finish.";
    return r;
}

}  // namespace tarvik
