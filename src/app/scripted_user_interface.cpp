#include "app/scripted_user_interface.h"

#include "components/collection.h"

namespace tarvik {

MessageAnswer ScriptedUserInterface::MessageBox(const std::string& text, const std::string& caption,
                                                MessageButtons buttons, MessageIcon icon) {
    MessageAnswer answer = MessageAnswer::Ok;
    if (buttons != MessageButtons::Ok) {
        if (on_question)
            on_question(text);
        if (answers_.empty()) {
            answer = default_answer_;
        } else {
            answer = answers_.front();
            answers_.pop_front();
        }
    }
    messages.push_back(Message{text, caption, buttons, icon, answer});
    calls.push_back("MessageBox " + caption + ": " + text);
    return answer;
}

void ScriptedUserInterface::ShowHtmlPage(const std::string& fileName) {
    // An empty name reloads the current page, which shows it again.
    if (!fileName.empty())
        html_page_ = fileName;
    // The remembered name survives a switch to the data or results page, so an empty name brings
    // the last HTML page back. The log line keeps the name as it was passed.
    page = "html:" + html_page_;
    calls.push_back("ShowHtmlPage " + fileName);
}

void ScriptedUserInterface::ShowDataPage() {
    page = "data";
    calls.push_back("ShowDataPage");
}

void ScriptedUserInterface::ShowResultsPage(int stage) {
    page = "results:" + std::to_string(stage);
    calls.push_back("ShowResultsPage " + std::to_string(stage));
}

void ScriptedUserInterface::SetTabs(const std::vector<std::string>& labels, int selected) {
    tabs = labels;
    selected_tab = selected;
    calls.push_back("SetTabs " + std::to_string(labels.size()) + " " + std::to_string(selected));
}

void ScriptedUserInterface::SetTitle(const std::string& t) {
    title = t;
}

DialogResult ScriptedUserInterface::RunDialog(int id, const DialogContext& context) {
    DialogResult result = DialogResult::Cancel;
    if (unavailable_.count(id) != 0) {
        result = DialogResult::Unavailable;
    } else if (const auto it = scripts_.find(id); it != scripts_.end()) {
        result = it->second(context);
    } else if (!dialogs_.empty()) {
        result = dialogs_.front() ? DialogResult::Ok : DialogResult::Cancel;
        dialogs_.pop_front();
    }
    const char* names[] = {" OK", " Cancel", " Unavailable"};
    calls.push_back("RunDialog " + std::to_string(id) + names[static_cast<int>(result)]);
    return result;
}

std::optional<std::filesystem::path> ScriptedUserInterface::ChooseFile(
    const std::string& title_text, const std::string& filter, const std::filesystem::path& start) {
    calls.push_back("ChooseFile " + title_text + " | " + filter + " | " + start.string());
    // File and folder choices share one queue, so they must be queued in the order they will be
    // asked. A queued nullopt plays a cancelled chooser.
    if (files_.empty())
        return std::nullopt;
    auto p = files_.front();
    files_.pop_front();
    return p;
}

std::optional<std::filesystem::path> ScriptedUserInterface::ChooseFolder(
    const std::string& title_text) {
    calls.push_back("ChooseFolder " + title_text);
    if (files_.empty())
        return std::nullopt;
    auto p = files_.front();
    files_.pop_front();
    return p;
}

std::optional<std::filesystem::path> ScriptedUserInterface::ChooseSaveFile(
    const std::string& title_text, const std::string& filter, const std::filesystem::path& start) {
    calls.push_back("ChooseSaveFile " + title_text + " | " + filter + " | " + start.string());
    if (files_.empty())
        return std::nullopt;
    auto p = files_.front();
    files_.pop_front();
    return p;
}

void ScriptedUserInterface::StartCollectionTimer() {
    // Set before the callback runs, because the callback may stop the timer; setting it afterwards
    // would leave it marked as running.
    timer_running = true;
    calls.push_back("StartCollectionTimer");
    if (on_timer_start)
        on_timer_start();
}

void ScriptedUserInterface::ShowSettingsTree(const std::string& t, const Collection& tree) {
    calls.push_back("ShowSettingsTree " + t + " (" + std::to_string(tree.Count()) + " items)");
}

void ScriptedUserInterface::ShowHtmlDialog(const std::filesystem::path& p) {
    calls.push_back("ShowHtmlDialog " + p.string());
}

bool ScriptedUserInterface::ShowReport(const std::filesystem::path& p, const Collection& tree) {
    calls.push_back("ShowReport " + p.string());
    report_tree = tree.Clone();
    return report_result;
}

bool ScriptedUserInterface::OpenDocument(const std::filesystem::path& p) {
    calls.push_back("OpenDocument " + p.string());
    return open_result;
}

}  // namespace tarvik
