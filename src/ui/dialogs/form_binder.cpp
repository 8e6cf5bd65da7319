#include "ui/dialogs/form_binder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "ui/dialogs/color_swatch.h"

namespace tarvik::ui {

void FormBinder::Text(QLineEdit* edit, std::string& value) {
    bindings_.push_back({[edit, &value] { edit->setText(QString::fromStdString(value)); },
                         [edit, &value] { value = edit->text().toStdString(); }});
    connect(edit, &QLineEdit::textEdited, this, &FormBinder::Edited);
}

void FormBinder::Text(QComboBox* combo, std::string& value) {
    bindings_.push_back({[combo, &value] {
                             const QString text = QString::fromStdString(value);
                             if (combo->isEditable()) {
                                 combo->setEditText(text);
                                 return;
                             }
                             int at = combo->findText(text);
                             if (at < 0) {
                                 combo->addItem(text);
                                 at = combo->count() - 1;
                             }
                             combo->setCurrentIndex(at);
                         },
                         [combo, &value] { value = combo->currentText().toStdString(); }});
    connect(combo, &QComboBox::currentTextChanged, this, &FormBinder::Edited);
}

void FormBinder::Choice(QComboBox* combo, int& index) {
    bindings_.push_back({[combo, &index] { combo->setCurrentIndex(index); },
                         [combo, &index] { index = combo->currentIndex(); }});
    connect(combo, &QComboBox::currentIndexChanged, this, &FormBinder::Edited);
}

void FormBinder::Check(QAbstractButton* box, bool& value) {
    bindings_.push_back(
        {[box, &value] { box->setChecked(value); }, [box, &value] { value = box->isChecked(); }});
    connect(box, &QAbstractButton::toggled, this, &FormBinder::Edited);
}

void FormBinder::Color(ColorSwatch* swatch, std::uint32_t& argb) {
    bindings_.push_back(
        {[swatch, &argb] { swatch->SetColor(argb); }, [swatch, &argb] { argb = swatch->Color(); }});
    connect(swatch, &ColorSwatch::colorChosen, this, &FormBinder::Edited);
}

void FormBinder::Radio(std::vector<QAbstractButton*> buttons, int& selected) {
    bindings_.push_back({[buttons, &selected] {
                             for (std::size_t i = 0; i < buttons.size(); ++i)
                                 buttons[i]->setChecked(static_cast<int>(i) == selected);
                         },
                         [buttons, &selected] {
                             selected = -1;
                             for (std::size_t i = 0; i < buttons.size(); ++i) {
                                 if (buttons[i]->isChecked())
                                     selected = static_cast<int>(i);
                             }
                         }});
    for (QAbstractButton* b : buttons)
        connect(b, &QAbstractButton::toggled, this, &FormBinder::Edited);
}

void FormBinder::Fill() {
    const LoadingGuard guard(*this);
    for (const Binding& b : bindings_)
        b.fill();
}

void FormBinder::Read() {
    for (const Binding& b : bindings_)
        b.read();
}

void FormBinder::Edited() {
    if (Loading())
        return;
    Read();
    if (edited_)
        edited_();
}

}  // namespace tarvik::ui
