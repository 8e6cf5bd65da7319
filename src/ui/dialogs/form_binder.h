#pragma once
// Binds a dialog's controls to the fields of its model's Values, written once for every
// dialog: Fill puts the values into the controls with the operator's edits ignored meanwhile
// (the loading guard), Read takes them back, and an edit by the operator reads the values and
// calls the dialog back. The Values must outlive the binder and stay where they are.
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace tarvik::ui {
class ColorSwatch;
}

namespace tarvik::ui {

class FormBinder : public QObject {
  public:
    explicit FormBinder(QObject* parent = nullptr) : QObject(parent) {}

    // The text as typed: a line edit, or a combo box's text (an editable one's edit text; a
    // fixed one's entry of that text, added when it has none).
    void Text(QLineEdit* edit, std::string& value);
    void Text(QComboBox* combo, std::string& value);
    // A list's selection by position (-1 none).
    void Choice(QComboBox* combo, int& index);
    void Check(QAbstractButton* box, bool& value);
    // A colour swatch's colour (ARGB); a colour chosen counts as an edit.
    void Color(ColorSwatch* swatch, std::uint32_t& argb);
    // Radio buttons: the position of the checked one (-1 none).
    void Radio(std::vector<QAbstractButton*> buttons, int& selected);

    void Fill();
    void Read();
    bool Loading() const { return loading_ > 0; }
    // Holds the operator's edits back for a scope: while a dialog fills its lists and then
    // its controls, nothing it does counts as an edit.
    class LoadingGuard {
      public:
        explicit LoadingGuard(FormBinder& form) : form_(form) { ++form_.loading_; }
        ~LoadingGuard() { --form_.loading_; }
        LoadingGuard(const LoadingGuard&) = delete;
        LoadingGuard& operator=(const LoadingGuard&) = delete;

      private:
        FormBinder& form_;
    };
    // After an edit by the operator, with the values read.
    void OnEdited(std::function<void()> edited) { edited_ = std::move(edited); }

  private:
    struct Binding {
        std::function<void()> fill;
        std::function<void()> read;
    };
    void Edited();

    std::vector<Binding> bindings_;
    std::function<void()> edited_;
    int loading_ = 0;
};

}  // namespace tarvik::ui
