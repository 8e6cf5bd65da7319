#pragma once
// Everything visual the core asks of the window layer, in one small interface. The Qt layer
// implements it; tests and the command-line tool use ScriptedUserInterface, which records every
// call and answers every question from a script.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "components/link/owner_window.h"

namespace tarvik {

class Collection;
struct DialogContext;

// YesNoDefaultNo: a question whose careless Enter must not go ahead.
enum class MessageButtons { Ok, YesNo, YesNoDefaultNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Yes, No };
// How a dialog ended; Unavailable for a dialog this version has not built, which the caller
// reports (over automation without a message box).
enum class DialogResult { Ok, Cancel, Unavailable };

class IUserInterface {
  public:
    virtual ~IUserInterface() = default;

    // A message box with a fixed text and caption; returns the button pressed.
    virtual MessageAnswer MessageBox(const std::string& text, const std::string& caption,
                                     MessageButtons buttons = MessageButtons::Ok,
                                     MessageIcon icon = MessageIcon::None) = 0;

    // Pages of the main window. An empty HTML name reloads the current page.
    virtual void ShowHtmlPage(const std::string& fileName) = 0;
    virtual void ShowDataPage() = 0;
    virtual void ShowResultsPage(int stage) = 0;
    virtual void SetTabs(const std::vector<std::string>& labels, int selected) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Reloads the menu panel and refreshes the visible panels from the model.
    virtual void RefreshMenu() = 0;

    // Runs dialog template `id` modally on what the context gives it (app/dialogs/).
    virtual DialogResult RunDialog(int id, const DialogContext& context) = 0;
    // Whether dialog template `id` is built (RunDialog would show it).
    virtual bool HasDialog(int id) const = 0;
    // The file chooser; nullopt when nothing was chosen.
    virtual std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                            const std::string& filter,
                                                            const std::filesystem::path& start) = 0;
    virtual std::optional<std::filesystem::path> ChooseFolder(const std::string& title) = 0;
    // The file chooser for a file to write, starting at `start`; nullopt when nothing was
    // chosen.
    virtual std::optional<std::filesystem::path> ChooseSaveFile(
        const std::string& title, const std::string& filter,
        const std::filesystem::path& start) = 0;

    virtual void SetWaitCursor(bool on) = 0;
    // A wait the operator cannot shorten, shown with what is waited for; called again while it
    // lasts (the window repaints then), and with an empty text when it is over.
    virtual void ShowWaitProgress(const std::string& text) { (void)text; }
    // The 100 ms collection timer; the window calls back the model's tick while it runs.
    virtual void StartCollectionTimer() = 0;
    virtual void StopCollectionTimer() = 0;

    // Shows a settings tree under a title until the operator closes it.
    virtual void ShowSettingsTree(const std::string& title, const Collection& tree) = 0;
    // Shows an HTML page file modally in a dialog (the about box).
    virtual void ShowHtmlDialog(const std::filesystem::path& page) = 0;
    // Prints the visible page.
    virtual void PrintVisiblePage() = 0;
    // Destroys the main window and ends the message loop.
    virtual void Quit() = 0;

    // Shows the discharge report page with the report tree; false when it cannot.
    virtual bool ShowReport(const std::filesystem::path& page, const Collection& tree) = 0;
    // Opens a document with the desktop's default program; false when it cannot.
    virtual bool OpenDocument(const std::filesystem::path& path) = 0;

    // The main window as the owner of connection dialogs; none without a window.
    virtual OwnerWindow* MainWindow() { return nullptr; }
};

// Shows the wait cursor for a scope.
class WaitCursor {
  public:
    explicit WaitCursor(IUserInterface& ui) : ui_(ui) { ui_.SetWaitCursor(true); }
    ~WaitCursor() { ui_.SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    IUserInterface& ui_;
};

}  // namespace tarvik
