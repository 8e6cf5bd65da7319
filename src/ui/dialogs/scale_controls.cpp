#include "ui/dialogs/scale_controls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {

namespace {

QLineEdit* Edit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    ModelDialog::Name(edit, id);
    edit->setMaxLength(100);
    edit->setFixedWidth(90);
    return edit;
}

QLabel* Shown(QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    ModelDialog::Name(label, id);
    label->setStyleSheet(QStringLiteral("color: gray;"));
    return label;
}

}  // namespace

ScaleControls MakeScaleControls(QWidget* parent, int autoId, int manualId) {
    ScaleControls c;
    c.automatic = new QRadioButton(QStringLiteral("Auto"), parent);
    c.manual = new QRadioButton(QStringLiteral("Manual"), parent);
    ModelDialog::Name(c.automatic, autoId);
    ModelDialog::Name(c.manual, manualId);
    auto* group = new QButtonGroup(parent);
    group->addButton(c.automatic);
    group->addButton(c.manual);
    c.autoMinimum = Shown(parent, kScaleAutoMinimumLabel);
    c.autoMaximum = Shown(parent, kScaleAutoMaximumLabel);
    c.autoStep = Shown(parent, kScaleAutoStepLabel);
    c.minimum = Edit(parent, kScaleMinimumEdit);
    c.maximum = Edit(parent, kScaleMaximumEdit);
    c.step = Edit(parent, kScaleStepEdit);

    c.grid = new QGridLayout;
    c.grid->addWidget(new QLabel(QStringLiteral("Minimum"), parent), 0, 1);
    c.grid->addWidget(new QLabel(QStringLiteral("Maximum"), parent), 0, 2);
    c.grid->addWidget(new QLabel(QStringLiteral("Step"), parent), 0, 3);
    c.grid->addWidget(c.automatic, 1, 0);
    c.grid->addWidget(c.autoMinimum, 1, 1);
    c.grid->addWidget(c.autoMaximum, 1, 2);
    c.grid->addWidget(c.autoStep, 1, 3);
    c.grid->addWidget(c.manual, 2, 0);
    c.grid->addWidget(c.minimum, 2, 1);
    c.grid->addWidget(c.maximum, 2, 2);
    c.grid->addWidget(c.step, 2, 3);
    c.grid->setColumnStretch(4, 1);
    return c;
}

void ScaleControls::Bind(FormBinder& form, ScaleValues& values) const {
    form.Radio({automatic, manual}, values.mode);
    form.Text(minimum, values.minimum);
    form.Text(maximum, values.maximum);
    form.Text(step, values.step);
}

void ScaleControls::Show(const ScaleView& view) const {
    autoMinimum->setText(QString::fromStdString(view.minimum));
    autoMaximum->setText(QString::fromStdString(view.maximum));
    autoStep->setText(QString::fromStdString(view.step));
}

}  // namespace tarvik::ui
