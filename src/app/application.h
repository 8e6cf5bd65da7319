#pragma once
// The Application object: owns the program settings, the commander with the command table,
// the work session with the instrument communicator, and the main window's non-visual state;
// carries out every command by number. Everything visual goes through IUserInterface.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/command_run.h"
#include "app/dialogs/dialog_ids.h"
#include "app/information_panel.h"
#include "app/main_window_model.h"
#include "app/measurement_findings.h"
#include "app/message_trail.h"
#include "app/panel_host.h"
#include "app/program_folders.h"
#include "app/station_panel.h"
#include "app/user_interface.h"
#include "components/commander.h"
#include "components/program_version.h"
#include "file/work_session.h"
#include "instrument/gps_communicator.h"
#include "instrument/orv_communicator.h"

namespace tarvik {

class CommunicatorSessionLink;
struct DialogContext;
struct GraphSubject;
struct NativeContext;

inline constexpr const char* kVersionString = kProgramVersion;
inline constexpr const char* kProgramName = "Tarvik";
// The progress window's step while the clock lines wait on the instrument.
inline constexpr const char* kSettingSystemTime = "Setting system time...";

class Application : public ICommandHandler, public IWindowHost {
  public:
    struct Options {
        std::filesystem::path base_folder;  // the program's data folder; current folder if empty
        std::filesystem::path home;         // the user's home folder; $HOME if empty
        // The progress window handed to the communicator; a recording one when none.
        std::shared_ptr<IStatusIndicator> indicator;
    };

    Application(IUserInterface& ui, Options options);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Folders, commander and command table, work session, program settings with their upgrade,
    // output folder; then shows "Start.htm".
    void Initialise();
    // Closes the work session's file (asking to save changes), waits for the backups still
    // being written and saves the program settings.
    bool Shutdown();
    // Shows the backups that could not be written since the last report, as file errors. A
    // command at work is not interrupted: false then, and nothing is shown (ask again later).
    bool ReportBackups();

    // --- commands ---
    void CommandHandler(int number, const std::string& name, const Collection& params,
                        const ObjectCollection* context, Variant& value, bool& result) override;
    // The one entry for menus, accelerators, pages and automation: runs a command text and
    // never throws. An outside component's failure (or anything else thrown) inside the handler
    // ends that command only; the Application stays usable.
    CommandRun Run(std::string_view text) noexcept;
    // As Run, for a caller nobody answers for (an automation client): no message box or file
    // chooser waits on the window. The messages come back in the answer; a command that would
    // ask a question ends there, failed, with the question as its message.
    // A command that would open a dialog stops before it, answers Done with left_to_window,
    // and is the caller's to run again in the window (Run), where the dialog shows.
    CommandRun RunUnattended(std::string_view text) noexcept;
    // Where a command is about to open a dialog of the window's own (the connection dialog):
    // an unattended run stops there as it does before any dialog.
    void LeaveDialogToWindow() const { ui_.LeaveDialogToWindow(); }
    // Runs a command text through the commander; a failure inside propagates (core callers).
    Variant Execute(std::string_view text) override;
    CommandOutcome ExecuteWithResult(std::string_view text);
    // Whether a command text would act in the present state. A key bound to a command that
    // would do nothing here is left to the focused control (End moves the cursor in a field
    // where the section cannot end).
    bool CommandActsNow(std::string_view text);

    // --- IApplication ---
    Commander& GetCommander() { return commander_; }
    tarvik::WorkSession& WorkSession() { return *session_; }
    const CollectionPtr& Settings() const { return settings_; }
    // Replaces the program settings; none leaves them empty.
    void SetSettings(CollectionPtr settings);
    bool ShowHelp() const;
    void SetShowHelp(bool show);
    std::string VersionString() const { return kVersionString; }
    std::string VersionDate() const;
    std::string Name() const { return kProgramName; }
    std::uint8_t TabCount() const;
    std::int32_t VelocityReference() const;
    bool IsConnected() const override;
    bool IsDataFileLoaded() const;
    bool IsDataPresent() const;
    // There is a file to save to: a measurement opened, finished or being recorded.
    bool CanSave() const;

    // --- folders ---
    const ProgramFolders& Folders() const { return folders_; }
    std::filesystem::path OutputFolder() const;
    void SetOutputFolder(const std::filesystem::path& folder);
    // Sets Report/Language when the language file is well-formed XML.
    bool SetReportLanguage(const std::string& language);

    // --- parts ---
    IUserInterface& Ui() { return ui_; }
    COrvCommunicator& Communicator() { return communicator_; }
    // The external GPS receiver's link, handed to the pages.
    CGpsCommunicator& Gps() { return gps_; }
    COrvSystem& System() { return session_->System(); }
    COrvSystemConverter& Converter() { return *converter_; }
    COrvProcessedData& Data() { return session_->Data(); }
    MainWindowModel& Window() { return window_; }
    InformationPanelModel& Information() { return information_; }
    StationPanelModel& StationPanel() { return station_panel_; }
    // Enter and Escape on the results page: the information panel at stages 0 and 6, the
    // station panel at the others (each refreshed first, as the page shows it).
    void ResultsEnter();
    void ResultsEscape();
    // The station noun (Display/LocationName, default "Location").
    std::string StationNoun() const override;
    const std::vector<QualityFinding>& Findings() override;
    const std::vector<QualityFinding>& FindingsOfStations() override;
    // The findings the views mark: while the section is still measured (connected, before
    // the end edge), without those that judge it as a whole.
    std::vector<QualityFinding> ShownFindings();
    // Raises the sample-data event (code, 0, 0).
    void NotifyViews(int code) override;
    // Closes the instrument port and detaches it from the link.
    void ClosePort() override;
    // What the panels and the station workflow work on.
    PanelContext Panels();
    // What the native identifiers of the window work on.
    NativeContext Natives();
    // What a dialog run for the measurement gets: its trees and document, the program
    // settings, the unit system, and the commit of the dialog's kind (the processing commit for
    // the processing dialogs).
    DialogContext DialogContextFor(int id);
    // A dialog the operator opens outside a command (a graph's field or scale dialog): true on
    // OK; a dialog not built yet says so in a message box.
    bool RunOperatorDialog(int id, int field = -1, int table = 0);
    // The same from a graph, which tells the dialog about itself.
    bool RunOperatorDialog(int id, int field, int table, const GraphSubject& graph);
    // Before something drops what was typed into the information or the station panel and not
    // applied: asks whether to save it.
    void ConfirmUnappliedEdits() override;
    // The station panel's part of it, before another station's inputs replace the panel's.
    void ConfirmUnappliedStationEdits();
    const std::shared_ptr<IStatusIndicator>& StatusIndicator() const { return indicator_; }

  private:
    std::unique_ptr<tarvik::WorkSession> MakeSession();
    void RegisterCommands();
    void OnFileError(const RaisedError& error);

    bool DoOpenFile(const std::string& path);
    // After a successful open: the damage notice, the folder and recent files, the data page.
    bool ShowOpenedFile(const std::string& path);
    void DoSaveFile();
    bool DoSaveFileAs(const std::string& path);
    bool DoDisconnect();
    // Connect while a file is reviewed closes it: asked first, No by default.
    bool ConfirmCloseForConnect();
    // Ending the program while a measurement is recorded: asked first, No by default.
    bool ConfirmEndMeasurement();
    void DoStartMeasurement();
    bool DoStartStation();
    bool DoStopStation();
    void DoExportData();
    void DoSetupDialog(int dialog);
    void DoApplicationSettings();
    void DoVelocityReference(std::uint8_t reference);
    void DoProcessingDialog(int dialog);
    void DoViewReport();
    void DoQuickStartGuide();
    bool DoSetSystemTime();
    // The azimuth dialog; its mean (true north) goes into the information panel's azimuth and
    // is the command's value.
    bool DoAzimuthDialog(Variant& value);
    // False, said in a box, while the instrument collects: the compass dialogs would stop it.
    bool CompassFree();
    void DoShowAllSettings();
    void DoHelpAbout();
    bool DoConnectGps();
    // Runs a command's dialog; true on OK. A dialog not built yet fails the command.
    bool RunCommandDialog(int id);
    // Fails the running command with the reason, which its caller is told; the operator also
    // sees it in a box when `box` (an unattended caller never does).
    void FailCommand(const std::string& reason, bool box);
    bool GpsOpen();

    // The window layer's interface, through a trail of what each command tells the user.
    MessageTrail ui_;
    Options options_;
    ProgramFolders folders_;
    std::filesystem::path output_folder_;
    CollectionPtr settings_ = Collection::Create();
    Commander commander_;
    COrvCommunicator communicator_;
    CGpsCommunicator gps_;
    std::unique_ptr<tarvik::WorkSession> session_;
    std::unique_ptr<COrvSystemConverter> converter_;
    std::unique_ptr<CommunicatorSessionLink> session_link_;
    std::shared_ptr<IStatusIndicator> indicator_;
    MainWindowModel window_;
    InformationPanelModel information_;
    StationPanelModel station_panel_;
    MeasurementFindings findings_;
    bool initialised_ = false;
    // While a file is read for OpenFile: its storage errors are the detail of one message.
    bool opening_file_ = false;
    int depth_ = 0;  // commands running through Run, nested ones included
};

}  // namespace tarvik
