#include "app/application.h"

#include <ctime>
#include <exception>
#include <vector>

#include "app/command_table.h"
#include "app/communicator_session_link.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/instrument_setup.h"
#include "app/dialogs/settings_commit.h"
#include "app/dialogs/settings_draft.h"
#include "app/known_settings.h"
#include "app/measurement_report.h"
#include "app/native_commands.h"
#include "app/program_settings.h"
#include "app/recent_files.h"
#include "app/station_workflow.h"
#include "app/text_case.h"
#include "components/collection_nodes.h"
#include "components/component_error.h"
#include "components/debug_log.h"
#include "components/text_format.h"
#include "export/orv_exporter.h"
#include "instrument/recording_status_indicator.h"
#include "instrument/wait_indicator.h"

namespace tarvik {
namespace {

// The setup commands act on the tab of the instrument's settings only.
constexpr const char* kNothingToExport =
    "There is no measurement file to export: open or save a measurement first.";
constexpr const char* kOnlyOnTheSystemSettingsTab =
    "This command is available on the System Settings tab only.";
constexpr const char* kCompassWhileCollecting =
    "The compass cannot be read while the instrument collects data.";

}  // namespace

namespace {

// A flag set while the scope lasts, also when it is left by an exception.
class SetForScope {
  public:
    explicit SetForScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~SetForScope() { flag_ = false; }
    SetForScope(const SetForScope&) = delete;
    SetForScope& operator=(const SetForScope&) = delete;

  private:
    bool& flag_;
};

}  // namespace

Application::Application(IUserInterface& ui, Options options)
    : ui_(ui),
      options_(std::move(options)),
      session_(MakeSession()),
      converter_(std::make_unique<COrvSystemConverter>(session_->System())),
      window_(WindowContext{ui_, *session_, communicator_, *converter_, settings_, *this}),
      information_(Panels()),
      station_panel_(Panels()) {
    indicator_ =
        options_.indicator ? options_.indicator : std::make_shared<RecordingStatusIndicator>();
    session_link_ = std::make_unique<CommunicatorSessionLink>(communicator_,
                                                              [this] { return ui_.MainWindow(); });
    session_->SetLink(session_link_.get());
    // Every file this program writes says which version wrote it, whichever save it is.
    session_->File().SetProgramVersion(kVersionString);
    communicator_.SetSampleSink(&session_->Data(), &session_->System(), converter_.get());
}

Application::~Application() = default;

std::unique_ptr<tarvik::WorkSession> Application::MakeSession() {
    WorkSessionUi session_ui;
    session_ui.askYesNo = [this](const std::string& text, const std::string& caption) {
        return ui_.MessageBox(text, caption, MessageButtons::YesNo) == MessageAnswer::Yes;
    };
    session_ui.waitCursor = [this](bool on) { ui_.SetWaitCursor(on); };
    session_ui.waitProgress = [this](const std::string& text) { ui_.ShowWaitProgress(text); };
    return std::make_unique<tarvik::WorkSession>([this](const RaisedError& e) { OnFileError(e); },
                                                 std::move(session_ui));
}

// Built anew at each call from the session's current data and system; session_ must not be null.
PanelContext Application::Panels() {
    return PanelContext{session_->Data(), session_->System(), ui_, window_, *this};
}

void Application::OnFileError(const RaisedError& e) {
    if (opening_file_) {
        // The open says "Unable to open file: ..." itself; the storage layer's detail is for
        // the debug log and the automation caller, not a second box.
        DebugLog(e.source, e.Text());
        ui_.Note(e.Text());
        return;
    }
    ui_.MessageBox(e.Text(), e.source, MessageButtons::Ok, MessageIcon::Error);
}

void Application::Initialise() {
    const std::filesystem::path home = options_.home.empty() ? HomeFolder() : options_.home;
    folders_ = ProgramFolders::Compute(options_.base_folder, home);
    commander_.SetHandlerName("Application");
    RegisterCommands();
    LoadedSettings loaded = LoadProgramSettings(folders_);
    settings_ = loaded.settings;
    output_folder_ = loaded.output_folder;
    session_->Reset();
    session_->ApplyUnitSystem(settings_);
    initialised_ = true;
    window_.ShowHtmlPage("Start.htm");
}

bool Application::Shutdown() {
    if (communicator_.Collecting())
        communicator_.StopCollection();
    session_->CloseFile(settings_);
    // Also when the close was refused (a save that failed): no backup is left half done.
    session_->FinishBackups();
    return SaveProgramSettings(*settings_);
}

bool Application::ReportBackups() {
    if (depth_ > 0)
        return false;
    session_->ReportBackups();
    return true;
}

// The number stored here comes back to CommandHandler, which casts it to CommandId, so the table
// and the enum must agree. A name not in the table is turned away by Run.
void Application::RegisterCommands() {
    for (const CommandEntry& c : kCommandTable) {
        commander_.Register(c.name, c.handler, c.number, *this);
    }
}

CommandRun Application::RunUnattended(std::string_view text) noexcept {
    // A call that arrives while a command waits in the window (a dialog, a question) would run
    // inside it, on a state that command has not finished with.
    if (depth_ > 0)
        return BusyRun();
    struct Unattended {
        MessageTrail& trail;
        bool before = trail.Unattended();
        ~Unattended() { trail.SetUnattended(before); }
    } scope{ui_};
    ui_.SetUnattended(true);
    return Run(text);
}

CommandRun Application::Run(std::string_view text) noexcept {
    CommandRun run;
    run.value = Variant(std::int16_t{0});
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{++depth_};
    try {
        ui_.Clear();
        const std::vector<std::string> parts = Commander::Split(text);
        const std::string name = parts.empty() ? std::string() : parts.front();
        if (!commander_.IsRegistered(name)) {
            // As for a number outside the table: the same text, told to the user as well.
            run.status = CommandStatus::InvalidCommand;
            run.message = "Invalid command:" + name;
            ui_.MessageBox(run.message, "ERROR");
            return run;
        }
        CommandOutcome out = commander_.ExecuteWithResult(text);
        run.value = std::move(out.value);
        run.result = out.result;
        run.status = out.result && !ui_.ErrorShown() ? CommandStatus::Done : CommandStatus::Failed;
        run.message = ui_.Text();
        return run;
    } catch (const DialogLeftToWindow&) {
        // Nothing was asked and nothing refused it: the caller shows it in the window.
        run.status = CommandStatus::Done;
        run.result = true;
        run.message = ui_.Text();
        run.left_to_window = true;
        return run;
    } catch (const UnansweredQuestion& q) {
        // What the command told before it stopped, then the question nobody could answer.
        run.status = CommandStatus::Failed;
        run.message = ui_.Text();
        if (!run.message.empty())
            run.message += '\n';
        run.message += "Not done: it needs an answer in the window: " + q.text;
    } catch (const ComponentError& e) {
        run.status = CommandStatus::ComponentFailure;
        run.message = e.what();
    } catch (const std::exception& e) {
        run.status = CommandStatus::Error;
        run.message = e.what();
    } catch (...) {
        run.status = CommandStatus::Error;
        run.message = "Unknown error";
    }
    // The handler stopped before its menu reload; the menu must still show the state left.
    try {
        ui_.RefreshMenu();
    } catch (...) {
    }
    run.result = false;
    return run;
}

// Goes straight to the commander, without Run's name check, status or catch blocks, so exceptions
// reach the caller. ExecuteWithResult does the same.
Variant Application::Execute(std::string_view text) {
    return commander_.Execute(text);
}

CommandOutcome Application::ExecuteWithResult(std::string_view text) {
    return commander_.ExecuteWithResult(text);
}

bool Application::CommandActsNow(std::string_view text) {
    const std::vector<std::string> words = Commander::Split(text);
    if (words.empty())
        return true;
    // Only the commands that are silently nothing outside their stage; any other one runs and
    // says itself what it did.
    if (commander_.NumberOf(words.front()) == static_cast<int>(CommandId::EndSection))
        return StationWorkflow(Panels(), *session_).CanEndSection();
    return true;
}

// --- IApplication ---

void Application::SetSettings(CollectionPtr settings) {
    // Null becomes an empty collection, because the other methods dereference settings_ without a
    // check.
    settings_ = settings ? std::move(settings) : Collection::Create();
}

// Help counts as on when the Display node or the item is absent; a stored 0 turns it off.
bool Application::ShowHelp() const {
    const CollectionPtr display = ChildNode(settings_, "Display");
    if (!display)
        return true;
    return display->GetItemValue("ShowHelp", Variant(std::int16_t{1})).ToInt32() != 0;
}

void Application::SetShowHelp(bool show) {
    settings_->CreateNode("Display")->SetItem("ShowHelp",
                                              Variant(static_cast<std::int16_t>(show ? 1 : 0)));
}

std::string Application::VersionDate() const {
    return Format("%s (Build %s)", "Jul  2 2007", "32");
}

std::uint8_t Application::TabCount() const {
    return static_cast<std::uint8_t>(window_.Tabs().labels.size());
}

// -1 stands for no session.
std::int32_t Application::VelocityReference() const {
    return session_ ? session_->System().VelocityReference() : -1;
}

// A port attached to the link is enough, open or not; DoStartMeasurement also asks whether it is
// open. The cast lets a const method call Link() and nothing is changed through it.
bool Application::IsConnected() const {
    auto* link = const_cast<COrvCommunicator&>(communicator_).Link();
    return link != nullptr && link->Port() != nullptr;
}

// Live and opened measurements share the same session data, so stations count as coming from a
// file only while no port is attached.
bool Application::IsDataFileLoaded() const {
    return !IsConnected() && session_->Data().StationCount() > 0;
}

// Counts profiles, not stations: a station that has been started but holds no profile yet is not
// data.
bool Application::IsDataPresent() const {
    return session_->Data().ProfileCount() > 0;
}

bool Application::CanSave() const {
    return !session_->SaveFileName().empty();
}

void Application::ConfirmUnappliedEdits() {
    if (information_.HasUnappliedEdits() &&
        ui_.MessageBox("Do you want to save the changes you typed in the site information?",
                       "Save typed changes?", MessageButtons::YesNo) == MessageAnswer::Yes &&
        information_.Apply()) {
        Data().ReprocessAll();
        DoSaveFile();
    }
    ConfirmUnappliedStationEdits();
}

void Application::ConfirmUnappliedStationEdits() {
    if (!station_panel_.HasUnappliedEdits())
        return;
    const std::string text =
        Format("Do you want to save the changes you typed for this %s?", LowerCase(StationNoun()));
    if (ui_.MessageBox(text, "Save typed changes?", MessageButtons::YesNo) == MessageAnswer::Yes)
        station_panel_.SaveChanges();
}

// The setting wins over output_folder_, which serves as the default when the item is missing and
// again when its text is empty.
std::filesystem::path Application::OutputFolder() const {
    const std::string f = settings_->CreateNode("Measurement")
                              ->GetItemValue("OutputFolder", Variant(output_folder_.string()))
                              .ToText();
    return f.empty() ? output_folder_ : std::filesystem::path(f);
}

// Updates both the fallback and the stored setting, so OutputFolder() gives the same folder from
// either.
void Application::SetOutputFolder(const std::filesystem::path& folder) {
    output_folder_ = folder;
    settings_->CreateNode("Measurement")->SetItem("OutputFolder", Variant(folder.string()));
}

bool Application::SetReportLanguage(const std::string& language) {
    return tarvik::SetReportLanguage(*settings_, language, ui_, CommonFilesFolder(),
                                     folders_.languages);
}

std::string Application::StationNoun() const {
    const CollectionPtr display = ChildNode(settings_, "Display");
    const std::string noun =
        display ? display->GetItemValue("LocationName", Variant("Location")).ToText() : "";
    // A noun left empty (or blank) in the settings would leave every label without one.
    return noun.find_first_not_of(" \t") == std::string::npos ? "Location" : noun;
}

// Stages 0 and 6 belong to the information panel and the others to the station panel, so stage 3
// goes to station_panel_. ResultsEscape must keep the same split.
void Application::ResultsEnter() {
    const int stage = window_.Stage();
    if (stage == 0 || stage == 6) {
        information_.Enter();
    } else {
        station_panel_.Enter();
    }
}

void Application::ResultsEscape() {
    const int stage = window_.Stage();
    if (stage == 0 || stage == 6) {
        information_.GoBack();
    } else {
        station_panel_.Escape();
    }
}

const std::vector<QualityFinding>& Application::Findings() {
    // The unit system the panels and graphs show, so that the messages read as they do.
    return findings_.All(Data(), *settings_, System().UnitSystem());
}

const std::vector<QualityFinding>& Application::FindingsOfStations() {
    return findings_.OfStations(Data(), *settings_, System().UnitSystem());
}

std::vector<QualityFinding> Application::ShownFindings() {
    const int stage = window_.Stage();
    return tarvik::ShownFindings(Findings(), !IsConnected() || stage == 0 || stage == 6);
}

void Application::NotifyViews(int code) {
    Data().Events().OnSampleDataEvent(code, 0, 0);
}

void Application::ClosePort() {
    ILink* link = communicator_.Link();
    if (link == nullptr || link->Port() == nullptr)
        return;
    // The stop's wake-up shows the progress window over the main window, where Cancel ends it.
    if (communicator_.Collecting())
        communicator_.StopCollection(ui_.MainWindow());
    link->Port()->Close();
    link->SetPort(nullptr);
}

// --- commands ---

void Application::CommandHandler(int number, const std::string& name, const Collection& params,
                                 const ObjectCollection* /*context*/, Variant& value,
                                 bool& result) {
    result = true;
    Variant ret(std::int16_t{0});
    const std::string p1 = params.Count() >= 1 ? params.Item(0).ToText() : std::string();
    StationWorkflow workflow(Panels(), *session_);

    switch (static_cast<CommandId>(number)) {
        case CommandId::OpenFile:
            result = DoOpenFile(p1);
            break;
        case CommandId::SaveFile:
            DoSaveFile();
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::SaveFileAs:
            result = DoSaveFileAs(p1);
            break;
        case CommandId::Connect:
            communicator_.SetStatusIndicator(indicator_);
            result = ConfirmCloseForConnect() && DoDisconnect() && window_.ConnectFlow();
            break;
        case CommandId::UpdateConnection:
            communicator_.SetStatusIndicator(indicator_);
            window_.UpdateConnectionFlow();
            break;
        case CommandId::Disconnect:
            result = DoDisconnect();
            break;
        case CommandId::StartMeasurement:
            DoStartMeasurement();
            break;
        case CommandId::StartStation:
            DoStartStation();
            break;
        case CommandId::StopStation:
            DoStopStation();
            break;
        case CommandId::OkNewStation:
            workflow.OkNewStation();
            break;
        case CommandId::CancelStation:
            workflow.CancelStation();
            break;
        case CommandId::AcceptStation:
            workflow.AcceptStation();
            break;
        case CommandId::RepeatStation:
            workflow.RepeatStation();
            break;
        case CommandId::EndSection:
            // By key as by the button: the station's inputs as shown go with it.
            if (window_.Page() == VisiblePage::Results && window_.Stage() == 3 && IsConnected() &&
                station_panel_.View().endSectionVisible && !station_panel_.ReadyToEndSection()) {
                result = false;
                break;
            }
            workflow.EndSection();
            break;
        case CommandId::ExportData:
            DoExportData();
            break;
        case CommandId::ReadRealtimeData: {
            int count = 0;
            result = session_->ReadRealtimeData(count);
            break;
        }
        case CommandId::ShowHtmlPage:
            window_.ShowHtmlPage("");
            break;
        case CommandId::ShowStartPage:
            window_.ShowHtmlPage("Start.htm");
            break;
        case CommandId::ShowSystemPage:
            window_.ShowHtmlPage("Connection.htm");
            break;
        case CommandId::ShowDataPage:
            window_.ShowDataPage();
            break;
        case CommandId::ShowResultsPage:
            if (p1.empty()) {
                window_.ShowStationStage(-1);
            } else {
                // A stage given is a change of stage, which the views follow.
                window_.ShowStationStage(static_cast<int>(NumberOrZero(p1)));
                NotifyViews(kEventStationOrStage);
            }
            break;
        case CommandId::ShowSystemSettingsDialog:
            DoSetupDialog(kDialogSystemSettings);
            break;
        case CommandId::ShowDataCollectionDialog:
            DoSetupDialog(kDialogDataCollection);
            break;
        case CommandId::ShowDischargeRatingDialog:
            // A viewer: closing it is no failure.
            RunCommandDialog(kDialogRating);
            break;
        case CommandId::ShowApplicationSettings:
            DoApplicationSettings();
            break;
        case CommandId::ShowAllFieldSettings:
            RunCommandDialog(kDialogFieldSettings);
            NotifyViews(kEventAllSettings);
            break;
        case CommandId::ShowAzimuthDialog:
            result = DoAzimuthDialog(ret);
            break;
        case CommandId::VelocityReferenceSystem:
            DoVelocityReference(0);
            break;
        case CommandId::VelocityReferenceBottomTrack:
            DoVelocityReference(1);
            break;
        case CommandId::VelocityReferenceGps:
            DoVelocityReference(2);
            break;
        case CommandId::ShowSoundSpeed:
            DoProcessingDialog(kDialogSoundSpeed);
            break;
        case CommandId::ShowProfileExtrapolation:
            DoProcessingDialog(kDialogExtrapolation);
            break;
        case CommandId::ShowSNRCutoff:
            DoProcessingDialog(kDialogSnrThreshold);
            break;
        case CommandId::ConnectGps:
            ret = Variant(std::int16_t{1});
            DoConnectGps();
            // The answer is the link's state: a failed attempt leaves an open link open.
            result = GpsOpen();
            break;
        case CommandId::DisconnectGps:
            gps_.CloseLink();
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::ViewReport:
            DoViewReport();
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::QuickStartGuide:
            DoQuickStartGuide();
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::CompassCalibration:
            if (!CompassFree()) {
                ret = Variant(false);
                result = false;
                break;
            }
            ret = Variant(RunCommandDialog(kDialogCompassCalibration));
            break;
        case CommandId::SetSystemTime:
            result = DoSetSystemTime();
            break;
        case CommandId::AdminMode:
            Data().SetAdminMode(Data().AdminMode() == 0 ? 1 : 0);
            NotifyViews(kEventDataSet);
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::ShowAllSettings:
            DoShowAllSettings();
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::NextStation:
            // Another station's inputs replace the panel's: what was typed is asked about first.
            ConfirmUnappliedStationEdits();
            workflow.MoveSelection(+1);
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::PreviousStation:
            ConfirmUnappliedStationEdits();
            workflow.MoveSelection(-1);
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::Print:
            ui_.PrintVisiblePage();
            ret = Variant(std::int16_t{1});
            break;
        case CommandId::HelpAbout:
            DoHelpAbout();
            break;
        case CommandId::ExitApplication:
            ret = Variant(std::int16_t{1});
            if (!ConfirmEndMeasurement()) {
                result = false;
                break;
            }
            // As the window's close: a measurement whose save fails is not closed.
            result = window_.Close();
            break;
        default:
            result = false;
            ui_.MessageBox("Invalid command:" + name, "ERROR");
            break;
    }
    ui_.RefreshMenu();
    value = ret;
}

bool Application::DoOpenFile(const std::string& given) {
    WaitCursor wait(ui_);
    std::string path = given;
    if (path.empty()) {
        auto chosen = ui_.ChooseFile("Select data file", "Tarvik Files (*.tds)|*.tds||",
                                     OpenFolder(*settings_));
        if (!chosen || chosen->empty())
            return false;
        path = chosen->string();
    }
    // A file that cannot be read changes nothing: the measurement open (or being recorded)
    // stays as it is, its port included. With nothing of that kind to keep, the file is read
    // once, not first into a document of its own.
    ILink* link = communicator_.Link();
    const bool nothing_to_keep =
        !session_->HoldsMeasurement() && (link == nullptr || link->Port() == nullptr) &&
        !information_.HasUnappliedEdits() && !station_panel_.HasUnappliedEdits();
    if (nothing_to_keep) {
        const bool opened = [&] {
            const SetForScope opening(opening_file_);
            return session_->OpenIntoEmptySession(path, settings_);
        }();
        if (!opened) {
            ui_.MessageBox("Unable to open file: " + path, "Error opening file");
            // Nothing is loaded: the start page, not an empty page of the file that failed.
            window_.ShowHtmlPage("Start.htm");
            return false;
        }
        return ShowOpenedFile(path);
    }
    const bool readable = [&] {
        const SetForScope opening(opening_file_);
        return session_->CheckReadable(path);
    }();
    if (!readable) {
        ui_.MessageBox("Unable to open file: " + path, "Error opening file");
        return false;
    }
    ConfirmUnappliedEdits();
    if (!session_->SaveChangesIfWanted())
        return false;
    ClosePort();
    // The closed measurement's backup is told about in a box of its own, not as the open's.
    session_->FinishBackups();
    const bool opened = [&] {
        const SetForScope opening(opening_file_);
        return session_->OpenCheckedFile(path, settings_);
    }();
    if (opened)
        return ShowOpenedFile(path);
    ui_.MessageBox("Unable to open file: " + path, "Error opening file");
    window_.ShowHtmlPage("Start.htm");
    return false;
}

bool Application::ShowOpenedFile(const std::string& path) {
    // A damaged file is opened all the same, for what can still be read from it.
    const std::string notice = IntegrityNotice(path, session_->File().Integrity());
    if (!notice.empty())
        ui_.MessageBox(notice, "Damaged file", MessageButtons::Ok, MessageIcon::Warning);
    SetOpenFolder(*settings_, path);
    AddToRecentFiles(*settings_, path);
    window_.SetTabs(5, -1);
    window_.ShowDataPage();
    NotifyViews(kEventDataSet);
    return true;
}

void Application::DoSaveFile() {
    System().SetApplicationVersion(kVersionString);
    WaitCursor wait(ui_);
    const std::string name = session_->SaveFileName();
    // Nothing to save under no name: nothing was opened or started.
    if (name.empty())
        return;
    session_->Save(name, false);
}

bool Application::DoSaveFileAs(const std::string& given) {
    // Nothing was opened or started: there is no measurement to save.
    if (!CanSave())
        return false;
    std::string path = given;
    if (path.empty()) {
        const std::filesystem::path current = session_->SaveFileName();
        auto chosen =
            ui_.ChooseSaveFile("Save data file as", "Tarvik Files (*.tds)|*.tds||", current);
        if (!chosen || chosen->empty())
            return false;
        path = chosen->string();
    }
    System().SetApplicationVersion(kVersionString);
    WaitCursor wait(ui_);
    const bool recording = session_->RecordingFileName().has_value();
    // A recording keeps its read-only copy beside it wherever it goes.
    if (!session_->Save(path, recording))
        return false;
    // The file now saved is the one the next saves write: the workflow's while recording.
    if (recording)
        session_->SetRecordingFileName(path);
    else
        session_->SetOpenedFileName(path);
    window_.UpdateTitle();
    return true;
}

bool Application::ConfirmCloseForConnect() {
    if (IsConnected() || !IsDataFileLoaded())
        return true;
    const std::string& file = session_->OpenedFileName();
    return ui_.MessageBox(Format("Do you want to close %s and connect to the instrument?",
                                 file.empty() ? std::string("the measurement") : file),
                          "Connect", MessageButtons::YesNoDefaultNo) == MessageAnswer::Yes;
}

bool Application::ConfirmEndMeasurement() {
    // Only a measurement being recorded is lost by ending the program: a file under review
    // is on disk, and its unsaved changes are asked about at shutdown.
    const bool recording = session_->RecordingFileName().has_value() || communicator_.Collecting();
    if (!IsConnected() || !recording)
        return true;
    return ui_.MessageBox("Are you sure you want to cancel data collection?", "Cancel Measurement",
                          MessageButtons::YesNoDefaultNo) == MessageAnswer::Yes;
}

bool Application::DoDisconnect() {
    ILink* link = communicator_.Link();
    if (link != nullptr && link->Port() != nullptr) {
        if (Data().StationCount() >= 1 &&
            ui_.MessageBox("Are you sure you want to cancel data collection?", "Cancel Measurement",
                           MessageButtons::YesNoDefaultNo) == MessageAnswer::No) {
            return false;
        }
    }
    ConfirmUnappliedEdits();
    // Asked before the port closes: when the save fails the recording goes on as it was.
    if (!session_->SaveChangesIfWanted())
        return false;
    ClosePort();
    window_.StopCollectionTimer();
    const bool closed = session_->CloseFile(settings_);
    if (closed) {
        // The closed file's names go with it: a later save would write the emptied measurement
        // over that file, and the start page's title names no file. Moving the cleared
        // recording name over the opened one clears both.
        session_->SetRecordingFileName("");
        session_->FinishRecording();
    }
    ui_.RefreshMenu();
    window_.SetTabs(0, 0);
    window_.ShowHtmlPage("Start.htm");
    NotifyViews(kEventDataSet);
    return closed;
}

void Application::DoStartMeasurement() {
    ILink* link = communicator_.Link();
    if (link == nullptr || link->Port() == nullptr || !link->Port()->IsOpen())
        return;
    // Enter on the connection page starts a measurement: one being recorded is ended only when
    // the crew says so, and only once what it holds is saved (or let go).
    if (const auto recording = session_->RecordingFileName();
        recording && Data().StationCount() >= 1) {
        const std::string text = Format(
            "A measurement is being recorded to %s. Do you want to end it and start a new "
            "measurement?",
            *recording);
        // No by default: a second Enter must not end the recording.
        if (ui_.MessageBox(text, "Start Measurement?", MessageButtons::YesNoDefaultNo) !=
                MessageAnswer::Yes ||
            !session_->SaveChangesIfWanted()) {
            return;
        }
    }
    session_->ForgetUnsavedProblem();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    auto file = NewMeasurementFileName(OutputFolder(), System().DeploymentName(), local);
    // The name changes once a minute: a second measurement within it must not be saved over
    // the first.
    const std::filesystem::path first = file;
    for (int n = 2; n < 1000 && std::filesystem::exists(file); ++n)
        file = first.parent_path() / Format("%s_%d.tds", first.stem().string(), n);
    session_->SetRecordingFileName(file.string());

    COrvProcessedData& data = Data();
    data.Reset();
    // The transducer depth the instrument was set up with, until the crew enters another: a
    // depth left at 0 would make every depth of the measurement short by it.
    data.Inputs().sensorDepth =
        std::max(System().SystemAs<double>("Setup", "SensorDepthInCm", 0.0) * 0.01, 0.0);
    data.BuildFieldTables(0, static_cast<std::size_t>(std::max(System().NumberOfCells(), 0)),
                          System().NumberOfBeams(), System().BottomTrack());
    auto fields = settings_->CreateNode("Fields");
    if (fields->IsNode("Samples"))
        data.ProfileFields().ApplyFieldSettings(*fields->At("Samples"));
    if (fields->IsNode("Profiles"))
        data.CellFields().ApplyFieldSettings(*fields->At("Profiles"));
    // The rebuilt fields show their storage units until the unit system is applied.
    session_->ApplyUnitSystem(settings_);
    NotifyViews(kEventDataSet);

    window_.SetTabs(2, 2);
    window_.ShowStationStage(0);
    NotifyViews(kEventStationOrStage);
}

bool Application::DoStartStation() {
    // The station exists before the first record can arrive; a failed start leaves it empty
    // for STOP (and its RepeatStation) to remove, never an accepted station.
    Data().StartStation();
    const bool ok = session_->StartDataCollection();
    // A start cancelled at the progress window has no message to show.
    if (!ok && !communicator_.LastError().empty())
        ui_.MessageBox(communicator_.LastError(), "Error starting data collection.");
    window_.StartCollectionTimer();
    return ok;
}

bool Application::DoStopStation() {
    const bool ok = session_->StopDataCollection();
    if (!ok && !communicator_.LastError().empty())
        ui_.MessageBox(communicator_.LastError(), "Error stopping data collection.");
    window_.StopCollectionTimer();
    return ok;
}

void Application::DoExportData() {
    // The export file is named after the measurement file: without one it would be ".rpt" in
    // whatever folder the program runs from.
    const std::string measurement = session_->SaveFileName();
    if (measurement.empty()) {
        FailCommand(kNothingToExport, true);
        return;
    }
    if (!RunCommandDialog(kDialogExport))
        return;
    WaitCursor wait(ui_);
    COrvExporter exporter(Data(), settings_->CreateNode("Export"),
                          [this](const std::string& caption, const std::string& text) {
                              return ui_.MessageBox(text, caption, MessageButtons::YesNo,
                                                    MessageIcon::Question) == MessageAnswer::Yes;
                          });
    if (!exporter.Export(measurement)) {
        ui_.MessageBox(exporter.LastError(), "Export", MessageButtons::Ok, MessageIcon::Error);
    } else if (!exporter.Written()) {
        // Kept by the setting or by the answer: said, so that no one takes the old file for
        // the new one.
        ui_.MessageBox("File '" + exporter.TargetPath().string() + "' already exists: kept.",
                       "Export", MessageButtons::Ok, MessageIcon::Information);
    }
}

void Application::DoSetupDialog(int dialog) {
    if (window_.CurrentTab() != 1) {
        FailCommand(kOnlyOnTheSystemSettingsTab, false);
        return;
    }
    // A read-only dialog (collection running, a stored measurement) changed nothing, and a
    // write would end the collection: OK then only closes it. A write cancelled at the
    // progress window has no message to show.
    const bool readOnly = SetupReadOnly(System()) || communicator_.Collecting();
    if (RunCommandDialog(dialog) && !readOnly && !communicator_.WriteSetup(ui_.MainWindow()) &&
        !communicator_.LastError().empty()) {
        ui_.MessageBox(communicator_.LastError(), "Error writing system setup.");
    }
    window_.ShowHtmlPage("");
}

void Application::DoApplicationSettings() {
    if (!RunCommandDialog(kDialogProgramSettings))
        return;
    // A display setting: the measurement is not marked modified by it.
    session_->ApplyUnitSystem(settings_);
    // The page in view shows the new units and noun at once; the data and results pages follow
    // the data-set event, and an HTML page not in view is loaded afresh when it is shown.
    if (window_.Page() == VisiblePage::Html)
        window_.ShowHtmlPage("");
    NotifyViews(kEventDataSet);
}

void Application::DoVelocityReference(std::uint8_t reference) {
    // No processing takes its velocities from the GPS yet: stored, it would read as the system's.
    if (reference == 2) {
        FailCommand(kNoGpsVelocityReference, true);
        return;
    }
    System().SetVelocityReference(reference);
    WaitCursor wait(ui_);
    CommitProcessingChange(Data(), *this);
}

void Application::DoProcessingDialog(int dialog) {
    // The dialog commits on Apply and on OK; nothing is left to do here.
    RunCommandDialog(dialog);
}

NativeContext Application::Natives() {
    return NativeContext{*session_, settings_, gps_, ui_};
}

DialogContext Application::DialogContextFor(int id) {
    DialogContext context;
    context.system = &System();
    context.data = &Data();
    context.programSettings = settings_;
    context.unitSystem = System().UnitSystem();
    context.helpFolder = folders_.help;
    context.outputFolder = OutputFolder();
    context.link = communicator_.Link();
    context.indicator = indicator_;
    context.ui = &ui_;
    context.reportsFolder = folders_.reports;
    context.languages = LanguageFoldersOf(folders_);
    context.rating = &session_->Rating();
    if (id == kDialogSystemSettings) {
        // The stations recorded so far keep the setup they were measured with; a new one
        // measures the stations to come.
        context.commit = [this](SettingsDraft& draft) {
            Data().KeepStationSetups();
            draft.Store();
        };
    }
    if (id == kDialogSoundSpeed || id == kDialogSnrThreshold || id == kDialogExtrapolation) {
        context.commit = [this](SettingsDraft& draft) {
            // Reprocessing a long measurement takes a while.
            WaitCursor wait(ui_);
            CommitProcessingSettings(draft, Data(), *this);
        };
    }
    return context;
}

bool Application::RunCommandDialog(int id) {
    const DialogResult result = ui_.RunDialog(id, DialogContextFor(id));
    if (result == DialogResult::Unavailable)
        FailCommand(DialogUnavailableText(id), true);
    return result == DialogResult::Ok;
}

bool Application::CompassFree() {
    // The compass output would end the collection: any byte the instrument hears wakes it.
    if (!communicator_.Collecting())
        return true;
    FailCommand(kCompassWhileCollecting, true);
    return false;
}

bool Application::DoAzimuthDialog(Variant& value) {
    if (!CompassFree())
        return false;
    const DialogContext context = DialogContextFor(kDialogAzimuth);
    const DialogResult result = ui_.RunDialog(kDialogAzimuth, context);
    if (result == DialogResult::Unavailable) {
        FailCommand(DialogUnavailableText(kDialogAzimuth), true);
        return false;
    }
    // Closed before any heading came: the azimuth field keeps what it holds.
    if (context.outcome.value.IsNumeric()) {
        information_.TakeAzimuth(context.outcome.value.ToDouble());
        value = context.outcome.value;
    }
    return true;
}

bool Application::RunOperatorDialog(int id, int field, int table) {
    return RunOperatorDialog(id, field, table, GraphSubject{});
}

bool Application::RunOperatorDialog(int id, int field, int table, const GraphSubject& graph) {
    DialogContext context = DialogContextFor(id);
    context.field = field;
    context.table = table;
    context.graph = graph;
    const DialogResult result = ui_.RunDialog(id, context);
    if (result == DialogResult::Unavailable)
        ui_.MessageBox(DialogUnavailableText(id), kProgramName, MessageButtons::Ok,
                       MessageIcon::Information);
    return result == DialogResult::Ok;
}

void Application::FailCommand(const std::string& reason, bool box) {
    // Unattended (an automation call), the trail keeps the box's text and shows nothing.
    if (box)
        ui_.MessageBox(reason, kProgramName, MessageButtons::Ok, MessageIcon::Information);
    ui_.NoteFailure(reason);
}

void Application::DoViewReport() {
    const std::string path =
        settings_->CreateNode("Report")
            ->GetItemValue("ReportPath", Variant((folders_.reports / "Report.htm").string()))
            .ToText();
    // A report that is not there is told at once, also to a caller that does not wait.
    bool shown = false;
    if (std::filesystem::exists(path)) {
        const std::string& file = session_->SaveFileName();
        const CollectionPtr tree = MeasurementReportTree(
            Data(), *settings_, folders_, std::filesystem::path(file).filename().string(),
            ReportFindings(Data(), *settings_));
        shown = ui_.ShowReport(path, *tree);
    }
    if (!shown) {
        ui_.MessageBox(
            "Unable to display report.\nPlease check the path for your Report in the Program "
            "Settings.",
            "Corrantis", MessageButtons::Ok, MessageIcon::Error);
    }
}

void Application::DoQuickStartGuide() {
    const std::filesystem::path path = folders_.base / "QuickStart.pdf";
    if (!ui_.OpenDocument(path)) {
        ui_.MessageBox(Format("Failed to open %s!", path.string()), "Corrantis", MessageButtons::Ok,
                       MessageIcon::Error);
    }
}

bool Application::DoSetSystemTime() {
    if (window_.CurrentTab() != 1) {
        FailCommand(kOnlyOnTheSystemSettingsTab, false);
        return false;
    }
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const std::string lines = Format("Date %d/%02d/%02d\rTime %d:%02d:%02d", t.tm_year + 1900,
                                     t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    ILink* link = communicator_.Link();
    bool set = false;
    bool cancelled = false;
    if (link != nullptr && link->Port() != nullptr) {
        // A silent instrument holds each clock line for its time-out: the progress window shows
        // then, and its Cancel ends the wait.
        const WaitIndicator waiting(link, indicator_, kSettingSystemTime, ui_.MainWindow());
        set = link->SendLines(lines);
        cancelled = !set && waiting.Cancelled();
    }
    if (set) {
        ui_.MessageBox("System time set to computer time.", "System updated");
    } else if (!cancelled) {
        ui_.MessageBox("Unable set system time.", "Error communicating with system");
    }
    window_.ShowHtmlPage("");
    return set;
}

void Application::DoShowAllSettings() {
    RunWindowAction(Natives(), kShowProgramSettings);
    RunWindowAction(Natives(), kShowInstrumentSettings);
    RunWindowAction(Natives(), kShowFieldSettings);
}

void Application::DoHelpAbout() {
    ui_.ShowHtmlDialog(folders_.dialogs / "About.htm");
}

// Opens the GPS link from the settings under Communications and GPS. On failure the message names
// the port and speed held in the ConnectSerialDialog child, ending for example in ": 4800". The
// ConnectGps command does not use this answer but asks GpsOpen().
bool Application::DoConnectGps() {
    const CollectionPtr node = settings_->CreateNode("Communications")->CreateNode("GPS");
    if (gps_.OpenLink(ui_.MainWindow(), node))
        return true;
    const CollectionPtr dialog = node->CreateNode("ConnectSerialDialog");
    const std::string port = dialog->GetItemValue("Port", Variant("")).ToText();
    const std::int32_t baud = dialog->GetItemValue("BaudRate", Variant("")).ToInt32();
    ui_.MessageBox("Unable to locate to system on " + port + Format(": %d", baud),
                   "Error finding GPS");
    return false;
}

// True only for a link that has a port which is open, a stricter test than IsConnected() makes for
// the instrument.
bool Application::GpsOpen() {
    IPort* port = gps_.Link() != nullptr ? gps_.Link()->Port() : nullptr;
    return port != nullptr && port->IsOpen();
}

}  // namespace tarvik
