#pragma once
// A user interface that passes every call on and remembers what the current command told the
// user in message boxes, so the command entry can hand the reasons back to its caller (an
// automation client sees no message box).
#include <string>
#include <vector>

#include "app/user_interface.h"

namespace tarvik {

// Thrown, in unattended mode, where a command would wait for an answer from the window. Not a
// std::exception, so that no handler takes it for a failure of its own and goes on.
struct UnansweredQuestion {
    std::string text;
};

// Thrown, in unattended mode, where a command would open a dialog the operator works in (a
// settings dialog, a viewer, the print or connection dialog). Nothing was asked: the caller
// answers at once and has the command run again in the window, where the dialog shows.
struct DialogLeftToWindow {};

class MessageTrail : public IUserInterface {
  public:
    explicit MessageTrail(IUserInterface& ui) : ui_(ui) {}

    // Unattended (an automation call): nothing waits on the window. Messages are only kept for
    // the caller, and a question or a file choice ends the command with UnansweredQuestion.
    void SetUnattended(bool on) { unattended_ = on; }
    bool Unattended() const { return unattended_; }

    // Forgets what earlier commands showed.
    void Clear();
    // The texts of the message boxes with an OK button shown since Clear, one a line (a text
    // repeated at once is kept once). Questions are not reasons.
    std::string Text() const;
    // True when one of those boxes reported an error: an error icon or an "Error..." caption.
    bool ErrorShown() const { return error_shown_; }
    // A reason kept for the caller, as a message box's would be, that the operator is not shown
    // (the detail behind a message of its own).
    void Note(const std::string& text);
    // A reason the command failed, kept as if an error box had shown it (none is shown).
    void NoteFailure(const std::string& text);

    MessageAnswer MessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None) override;
    void ShowHtmlPage(const std::string& fileName) override { ui_.ShowHtmlPage(fileName); }
    void ShowDataPage() override { ui_.ShowDataPage(); }
    void ShowResultsPage(int stage) override { ui_.ShowResultsPage(stage); }
    void SetTabs(const std::vector<std::string>& labels, int selected) override {
        ui_.SetTabs(labels, selected);
    }
    void SetTitle(const std::string& title) override { ui_.SetTitle(title); }
    void RefreshMenu() override { ui_.RefreshMenu(); }
    DialogResult RunDialog(int id, const DialogContext& context) override {
        // A dialog not built yet is refused in the answer; one that is waits for the window.
        if (unattended_ && !ui_.HasDialog(id))
            return DialogResult::Unavailable;
        LeaveDialogToWindow();
        return ui_.RunDialog(id, context);
    }
    bool HasDialog(int id) const override { return ui_.HasDialog(id); }
    // Where a command opens a dialog of its own (the connection dialog): stops an unattended
    // run there, as RunDialog does.
    void LeaveDialogToWindow() const {
        if (unattended_)
            throw DialogLeftToWindow{};
    }
    std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                    const std::string& filter,
                                                    const std::filesystem::path& start) override {
        RefuseUnattended(title);
        return ui_.ChooseFile(title, filter, start);
    }
    std::optional<std::filesystem::path> ChooseFolder(const std::string& title) override {
        RefuseUnattended(title);
        return ui_.ChooseFolder(title);
    }
    std::optional<std::filesystem::path> ChooseSaveFile(
        const std::string& title, const std::string& filter,
        const std::filesystem::path& start) override {
        RefuseUnattended(title);
        return ui_.ChooseSaveFile(title, filter, start);
    }
    void SetWaitCursor(bool on) override { ui_.SetWaitCursor(on); }
    void ShowWaitProgress(const std::string& text) override { ui_.ShowWaitProgress(text); }
    void StartCollectionTimer() override { ui_.StartCollectionTimer(); }
    void StopCollectionTimer() override { ui_.StopCollectionTimer(); }
    void ShowSettingsTree(const std::string& title, const Collection& tree) override {
        LeaveDialogToWindow();
        ui_.ShowSettingsTree(title, tree);
    }
    void ShowHtmlDialog(const std::filesystem::path& page) override {
        LeaveDialogToWindow();
        ui_.ShowHtmlDialog(page);
    }
    void PrintVisiblePage() override {
        LeaveDialogToWindow();
        ui_.PrintVisiblePage();
    }
    void Quit() override { ui_.Quit(); }
    bool ShowReport(const std::filesystem::path& page, const Collection& tree) override {
        LeaveDialogToWindow();
        return ui_.ShowReport(page, tree);
    }
    bool OpenDocument(const std::filesystem::path& path) override { return ui_.OpenDocument(path); }
    OwnerWindow* MainWindow() override { return ui_.MainWindow(); }

  private:
    void RefuseUnattended(const std::string& text) const {
        if (unattended_)
            throw UnansweredQuestion{text};
    }

    IUserInterface& ui_;
    std::vector<std::string> shown_;
    bool error_shown_ = false;
    bool unattended_ = false;
};

}  // namespace tarvik
