#pragma once
// The window layer's side of the core's user-interface services: message boxes, choosers, the
// wait cursor, pages, tabs, title and timer of the main window, the settings viewer, the about
// box, printing and the desktop's document opener.
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/user_interface.h"
#include "ui/dialogs/dialog_registry.h"

namespace tarvik::ui {

class MainWindow;

class QtUserInterface : public IUserInterface {
  public:
    // With every dialog of the window registered (frame/dialog_factory).
    QtUserInterface();
    // Until a window is attached, page, tab and title calls only change the model; the window
    // reads the model when it is built.
    void Attach(tarvik::ui::MainWindow* window) { window_ = window; }
    DialogRegistry& Dialogs() { return dialogs_; }
    // Answers message boxes before they show (tests): an answer given is returned at once
    // and no box opens; none lets the box show.
    using MessageAnswerer = std::function<std::optional<MessageAnswer>(const std::string& text,
                                                                       const std::string& caption)>;
    void AnswerMessagesWith(MessageAnswerer answerer) { answerer_ = std::move(answerer); }

    MessageAnswer MessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons, MessageIcon icon) override;
    void ShowHtmlPage(const std::string& fileName) override;
    void ShowDataPage() override;
    void ShowResultsPage(int stage) override;
    void SetTabs(const std::vector<std::string>& labels, int selected) override;
    void SetTitle(const std::string& title) override;
    void RefreshMenu() override;
    DialogResult RunDialog(int id, const DialogContext& context) override;
    bool HasDialog(int id) const override { return dialogs_.Has(id); }
    std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                    const std::string& filter,
                                                    const std::filesystem::path& start) override;
    std::optional<std::filesystem::path> ChooseFolder(const std::string& title) override;
    std::optional<std::filesystem::path> ChooseSaveFile(
        const std::string& title, const std::string& filter,
        const std::filesystem::path& start) override;
    void SetWaitCursor(bool on) override;
    void ShowWaitProgress(const std::string& text) override;
    void StartCollectionTimer() override;
    void StopCollectionTimer() override;
    void ShowSettingsTree(const std::string& title, const Collection& tree) override;
    void ShowHtmlDialog(const std::filesystem::path& page) override;
    void PrintVisiblePage() override;
    void Quit() override;
    bool ShowReport(const std::filesystem::path& page, const Collection& tree) override;
    bool OpenDocument(const std::filesystem::path& path) override;
    OwnerWindow* MainWindow() override;

  private:
    QWidget* Owner() const;

    tarvik::ui::MainWindow* window_ = nullptr;
    DialogRegistry dialogs_;
    int wait_depth_ = 0;
    MessageAnswerer answerer_;
    std::unique_ptr<QProgressDialog> progress_;
};

// "Tarvik Files (*.tds)|*.tds||" as a Qt name filter: "Tarvik Files (*.tds)".
QString QtNameFilter(const std::string& filter);

}  // namespace tarvik::ui
