#include "ui/dialogs/setup_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/model_dialog.h"
#include "ui/panels/tip_window.h"

namespace tarvik::ui {

QLabel* AddSetupNote(ModelDialog& dialog) {
    auto* note = new QLabel(&dialog);
    note->setObjectName(QStringLiteral("setupNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral(
        "QLabel { color: rgb(150, 0, 0); background: rgb(255, 255, 208); padding: 4px; }"));
    note->hide();
    dialog.Body().addWidget(note);
    return note;
}

void ShowSetupNote(QLabel& note, const std::string& text) {
    note.setText(QString::fromStdString(text));
    note.setVisible(!text.empty());
}

void ShowReadOnly(const std::vector<QWidget*>& inputs, bool readOnly) {
    for (QWidget* w : inputs) {
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setReadOnly(readOnly);
            QPalette p = edit->palette();
            p.setColor(QPalette::Base,
                       readOnly ? edit->palette().color(QPalette::Button) : QColor(Qt::white));
            edit->setPalette(p);
        } else {
            w->setEnabled(!readOnly);
        }
    }
}

void OnEditingFinished(ModelDialog& dialog, QLineEdit* edit, std::function<SaveResult()> rule) {
    QObject::connect(edit, &QLineEdit::editingFinished, &dialog, [&dialog, rule] {
        // Filling the form is not the operator's editing.
        if (dialog.Form().Loading() || !dialog.isVisible())
            return;
        dialog.Form().Read();
        const SaveResult problem = rule();
        if (!problem)
            return;
        QWidget* at = dialog.Control(problem->control);
        dialog.Tip().ShowFor(at != nullptr ? at : static_cast<QWidget*>(dialog.OkButton()),
                             dialog.windowTitle(), QString::fromStdString(problem->message));
    });
}

}  // namespace tarvik::ui
