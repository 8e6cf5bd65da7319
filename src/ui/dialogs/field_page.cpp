#include "ui/dialogs/field_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/fields_model.h"
#include "ui/dialogs/color_swatch.h"
#include "ui/dialogs/form_binder.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {

namespace {

template <typename W>
W* Named(W* w, int id) {
    ModelDialog::Name(w, id);
    return w;
}

QLineEdit* Edit(QWidget* parent, int id) {
    auto* edit = Named(new QLineEdit(parent), id);
    edit->setMaxLength(100);
    edit->setFixedWidth(90);
    return edit;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

}  // namespace

FieldPage::FieldPage(QWidget* parent)
    : box_(Named(new QGroupBox(parent), kFieldsPage)),
      units_(Named(new QComboBox(box_), kFieldUnitsCombo)),
      decimals_(Edit(box_, kFieldDecimalsEdit)),
      scale_(MakeScaleControls(box_, kFieldAutoRadio, kFieldManualRadio)),
      lines_(Named(new QCheckBox(QStringLiteral("Lines"), box_), kFieldLinesCheck)),
      smooth_(Named(new QCheckBox(QStringLiteral("Smooth Lines"), box_), kFieldSmoothCheck)),
      width_(Named(new QComboBox(box_), kFieldLineWidthCombo)),
      markers_(Named(new QCheckBox(QStringLiteral("Markers"), box_), kFieldMarkersCheck)),
      bars_(Named(new QCheckBox(QStringLiteral("Bars"), box_), kFieldBarsCheck)),
      arrows_(Named(new QCheckBox(QStringLiteral("Arrows"), box_), kFieldArrowsCheck)),
      warnings_(Named(
          new QCheckBox(QStringLiteral("Enable Warnings and Alerts for this parameter"), box_),
          kFieldWarningsCheck)),
      warningLevel_(Edit(box_, kFieldWarningLevelEdit)),
      warningColor_(Named(new ColorSwatch(box_), kFieldWarningSwatch)),
      alertLevel_(Edit(box_, kFieldAlertLevelEdit)),
      alertColor_(Named(new ColorSwatch(box_), kFieldAlertSwatch)),
      name_(Edit(box_, kFieldNameEdit)) {
    width_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    units_->setMinimumWidth(90);
    name_->hide();
    auto* layout = new QVBoxLayout(box_);

    layout->addWidget(ModelDialog::Banner(QStringLiteral("   Values"), 1161, box_));
    layout->addLayout(Row({new QLabel(QStringLiteral("Units"), box_), units_,
                           new QLabel(QStringLiteral("Decimal Places"), box_), decimals_}));

    layout->addWidget(ModelDialog::Banner(QStringLiteral("   Scaling"), 1162, box_));
    layout->addLayout(scale_.grid);

    layout->addWidget(ModelDialog::Banner(QStringLiteral("   Display"), 1163, box_));
    layout->addLayout(
        Row({lines_, smooth_, new QLabel(QStringLiteral("Line Width"), box_), width_}));
    layout->addLayout(Row({markers_, bars_, arrows_}));

    layout->addWidget(ModelDialog::Banner(QStringLiteral("   Colors"), 1164, box_));
    auto* colours = new QHBoxLayout;
    for (int c = 0; c < kFieldColorSwatches; ++c) {
        swatches_[static_cast<std::size_t>(c)] =
            Named(new ColorSwatch(box_), kFieldFirstColorSwatch + c);
        colours->addWidget(swatches_[static_cast<std::size_t>(c)]);
    }
    colours->addStretch(1);
    layout->addLayout(colours);

    layout->addWidget(ModelDialog::Banner(QStringLiteral("   Warnings and Alerts"), 1165, box_));
    layout->addWidget(warnings_);
    layout->addLayout(
        Row({new QLabel(QStringLiteral("Warning level"), box_), warningLevel_, warningColor_}));
    layout->addLayout(
        Row({new QLabel(QStringLiteral("Alert level"), box_), alertLevel_, alertColor_}));
    layout->addWidget(name_);
    layout->addStretch(1);
}

void FieldPage::Bind(FormBinder& form) {
    form.Text(units_, values_.unit);
    form.Text(decimals_, values_.decimals);
    scale_.Bind(form, values_.scale);
    form.Check(lines_, values_.lines);
    form.Check(smooth_, values_.smooth);
    form.Choice(width_, values_.lineWidth);
    form.Check(markers_, values_.markers);
    form.Check(bars_, values_.bars);
    form.Check(arrows_, values_.arrows);
    for (std::size_t c = 0; c < swatches_.size(); ++c)
        form.Color(swatches_[c], colors_[c]);
    form.Check(warnings_, values_.warnings);
    form.Text(warningLevel_, values_.warningLevel);
    form.Color(warningColor_, values_.warningColor);
    form.Text(alertLevel_, values_.alertLevel);
    form.Color(alertColor_, values_.alertColor);
    form.Text(name_, values_.title);
}

void FieldPage::Show(const FieldPageValues& values, const FieldPageView& view, FormBinder& form) {
    const FormBinder::LoadingGuard guard(form);
    values_ = values;
    shownColors_ = static_cast<int>(values.colors.size());
    for (std::size_t c = 0; c < colors_.size(); ++c)
        colors_[c] = c < values.colors.size() ? values.colors[c] : 0xFF000000U;
    box_->setTitle(QString::fromStdString(view.caption));
    units_->clear();
    for (const std::string& u : view.units)
        units_->addItem(QString::fromStdString(u));
    units_->setEnabled(view.unitsEnabled);
    for (std::size_t c = 0; c < swatches_.size(); ++c)
        swatches_[c]->setVisible(static_cast<int>(c) < view.swatches);
    scale_.Show(view.automatic);
    form.Fill();
}

const FieldPageValues& FieldPage::Read(FormBinder& form) {
    form.Read();
    values_.colors.assign(colors_.begin(), colors_.begin() + shownColors_);
    return values_;
}

}  // namespace tarvik::ui
