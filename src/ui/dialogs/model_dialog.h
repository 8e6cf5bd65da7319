#pragma once
// The frame of every settings dialog, written once: the look (white, banners white on
// cornflower blue, bold blue buttons), OK / Apply / Cancel, and the tip at the field whose
// value the model refused. A dialog is then a layout in Body(), a binding table in Form() and
// its two hooks: Load (the model's values into the form) and Save (the form's values through
// the model). Controls are found by their numeric ids ("c1089"), as tests and automation do.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "components/field_problem.h"
#include "ui/dialogs/form_binder.h"

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tarvik {
struct DialogContext;
}

namespace tarvik::ui {

class HelpPanelWidget;
class TipWindow;

class ModelDialog : public QDialog {
    Q_OBJECT
  public:
    // Close: one "Close" button (id 2), for a dialog that edits nothing or stores as it closes;
    // SetClose decides.
    enum class Buttons { OkCancel, OkApplyCancel, Close };
    ModelDialog(const QString& title, Buttons buttons, QWidget* parent = nullptr);
    ~ModelDialog() override;

    QVBoxLayout& Body() { return *body_; }
    // The dialog is as large as its content asks and no larger; this widens it to at least
    // `pixels` (a minimum set on the window itself would be overruled by the content's size).
    void SetMinimumContentWidth(int pixels);
    FormBinder& Form() { return form_; }
    // Load: the model's values into the form (at opening and after Apply). Save: the form's
    // values through the model; a problem keeps the dialog open with its tip (none for a
    // problem without a message, which the dialog told in a box of its own).
    void SetLoad(std::function<void()> load) { load_ = std::move(load); }
    void SetSave(std::function<SaveResult()> save) { save_ = std::move(save); }
    // Close, Escape and the window's close ask this first: none keeps the dialog open, true or
    // false ends it as OK or Cancel.
    void SetClose(std::function<std::optional<bool>()> close) { close_ = std::move(close); }
    // After each edit by the operator, with the values read (the enabling rules follow it).
    void SetEdited(std::function<void()> edited) { edited_ = std::move(edited); }

    // Loads, then runs modally over the owner; true on OK. An Apply made is told in the
    // context's outcome (its commit stands after Cancel).
    bool Run(QWidget* owner, const DialogContext* context = nullptr);
    // Saves and stays open, showing what was stored. False when the model refused.
    bool Apply();
    QPushButton* OkButton() const { return ok_; }
    QPushButton* ApplyButton() const { return apply_; }
    TipWindow& Tip() { return *tip_; }
    bool Applied() const { return applied_; }

    // Shows a refusal: in a box of its caption when it has one, else as a tip at its control
    // (only the focus for one without a message, told already).
    void ShowProblem(const FieldProblem& problem);

    // Names a control by its numeric id.
    static void Name(QWidget* control, int id);
    // The control of that id in the dialog, or none.
    QWidget* Control(int id) const;
    // The help panel (control 1113) on the right: the page of the focused control's topic from
    // the context's help folder, `otherTopic` for a control not listed. Call it once the
    // controls are named.
    HelpPanelWidget& AddHelp(const DialogContext& context,
                             const std::vector<std::pair<int, QString>>& topics,
                             const QString& otherTopic);
    // The dialogs' button look (bold blue on white), for a button of the dialog's own.
    static void StyleButton(QPushButton* button);
    // A section banner: a left-aligned button that does nothing, white on blue.
    static QPushButton* Banner(const QString& text, int id, QWidget* parent);

  public slots:
    void accept() override;
    void reject() override;

  private:
    void Load();
    bool Save();

    QVBoxLayout* body_;
    QHBoxLayout* row_;
    FormBinder form_;
    QPushButton* ok_;
    QPushButton* apply_ = nullptr;
    TipWindow* tip_;
    std::function<void()> load_;
    std::function<SaveResult()> save_;
    std::function<std::optional<bool>()> close_;
    std::function<void()> edited_;
    bool applied_ = false;
};

}  // namespace tarvik::ui
