#pragma once
// A user interface without a window: records every call in order and answers questions from a
// script (or with a default answer). Used by the tests and by the command-line tool.
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "app/user_interface.h"
#include "components/collection.h"

namespace tarvik {

class ScriptedUserInterface : public IUserInterface {
  public:
    struct Message {
        std::string text;
        std::string caption;
        MessageButtons buttons;
        MessageIcon icon;
        MessageAnswer answer;
    };

    // Answers for the next Yes/No questions, in order; when the script is empty the default
    // answer is given.
    void QueueAnswer(MessageAnswer a) { answers_.push_back(a); }
    void SetDefaultAnswer(MessageAnswer a) { default_answer_ = a; }
    // Answers for the next RunDialog calls (default: cancel) and file choices (default: none).
    void QueueDialogResult(bool ok) { dialogs_.push_back(ok); }
    // The operator's work in dialog `id`, run on each of its RunDialog calls before any queued
    // answer: a script builds the dialog's model on the context, loads, changes, saves.
    using DialogScript = std::function<DialogResult(const DialogContext& context)>;
    void OnDialog(int id, DialogScript script) { scripts_[id] = std::move(script); }
    // Dialog `id` answers as one this version has not built.
    void MarkDialogUnavailable(int id) { unavailable_.insert(id); }
    void QueueFileChoice(std::optional<std::filesystem::path> p) { files_.push_back(std::move(p)); }
    // Called with each Yes/No question's text before it is answered: what happens while the
    // operator reads it (the collection timer runs on behind a question in the window).
    std::function<void(const std::string&)> on_question;
    // Called on StartCollectionTimer so a driver can run the timer (the CLI does).
    std::function<void()> on_timer_start;

    MessageAnswer MessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons, MessageIcon icon) override;
    void ShowHtmlPage(const std::string& fileName) override;
    void ShowDataPage() override;
    void ShowResultsPage(int stage) override;
    void SetTabs(const std::vector<std::string>& labels, int selected) override;
    void SetTitle(const std::string& title) override;
    void RefreshMenu() override { ++menu_refreshes; }
    DialogResult RunDialog(int id, const DialogContext& context) override;
    bool HasDialog(int id) const override { return unavailable_.count(id) == 0; }
    std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                    const std::string& filter,
                                                    const std::filesystem::path& start) override;
    std::optional<std::filesystem::path> ChooseFolder(const std::string& title) override;
    // Takes its answer from the same queue as ChooseFile.
    std::optional<std::filesystem::path> ChooseSaveFile(
        const std::string& title, const std::string& filter,
        const std::filesystem::path& start) override;
    void SetWaitCursor(bool on) override { wait_depth += on ? 1 : -1; }
    void StartCollectionTimer() override;
    void StopCollectionTimer() override { timer_running = false; }
    void ShowSettingsTree(const std::string& title, const Collection& tree) override;
    void ShowHtmlDialog(const std::filesystem::path& page) override;
    void PrintVisiblePage() override { calls.push_back("PrintVisiblePage"); }
    void Quit() override {
        quit = true;
        calls.push_back("Quit");
    }
    bool ShowReport(const std::filesystem::path& page, const Collection& tree) override;
    bool OpenDocument(const std::filesystem::path& path) override;
    // A stand-in window, never looked into: the headless connection dialogs need an owner.
    OwnerWindow* MainWindow() override { return reinterpret_cast<OwnerWindow*>(&window_); }

    // What was seen.
    std::vector<Message> messages;
    std::vector<std::string> calls;  // one line per call, e.g. "ShowHtmlPage Start.htm"
    std::vector<std::string> tabs;
    int selected_tab = -1;
    std::string title;
    std::string page;  // "html:<name>", "data" or "results:<stage>"
    int menu_refreshes = 0;
    int wait_depth = 0;
    bool timer_running = false;
    bool report_result = true;
    // The tree of the last report shown.
    CollectionPtr report_tree;
    bool open_result = true;
    bool quit = false;

  private:
    int window_ = 0;
    std::string html_page_ = "Start.htm";
    std::deque<MessageAnswer> answers_;
    std::deque<bool> dialogs_;
    std::map<int, DialogScript> scripts_;
    std::set<int> unavailable_;
    std::deque<std::optional<std::filesystem::path>> files_;
    MessageAnswer default_answer_ = MessageAnswer::Yes;
};

}  // namespace tarvik
