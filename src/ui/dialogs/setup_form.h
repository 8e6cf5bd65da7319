#pragma once
// What the two instrument setup dialogs share on the window side: the note of a read-only
// setup, inputs shown read-only in grey, and a field's rule run when its
// editing is finished (not on every keystroke) with the refusal's tip at the field.
#include <QString>
#include <functional>
#include <vector>

#include "components/field_problem.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace tarvik::ui {

class ModelDialog;

// A note above the inputs, hidden while its text is empty.
QLabel* AddSetupNote(ModelDialog& dialog);
void ShowSetupNote(QLabel& note, const std::string& text);
// Line edits read-only in the look's grey, other inputs disabled.
void ShowReadOnly(const std::vector<QWidget*>& inputs, bool readOnly);
// Runs `rule` when the operator has finished editing `edit` (focus left or Enter); a problem
// is shown in the dialog's tip at its control.
void OnEditingFinished(ModelDialog& dialog, QLineEdit* edit, std::function<SaveResult()> rule);

}  // namespace tarvik::ui
