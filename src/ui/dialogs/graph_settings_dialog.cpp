#include "ui/dialogs/graph_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/graph_settings_model.h"
#include "ui/dialogs/color_swatch.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {

namespace {

QComboBox* Combo(QWidget* parent, int id, const std::vector<std::string>& items) {
    auto* combo = new QComboBox(parent);
    ModelDialog::Name(combo, id);
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    combo->setMinimumWidth(220);
    return combo;
}

ColorSwatch* Swatch(QWidget* parent, int id) {
    auto* swatch = new ColorSwatch(parent);
    ModelDialog::Name(swatch, id);
    return swatch;
}

}  // namespace

bool RunGraphSettingsDialog(QWidget* owner, const DialogContext& context) {
    GraphSettingsModel model(context);
    GraphSettingsValues values;
    const GraphSettingsView& view = model.View();
    ModelDialog dialog(QStringLiteral("Graph Settings"), ModelDialog::Buttons::OkCancel);

    dialog.Body().addWidget(ModelDialog::Banner(QStringLiteral("   Parameters"), 1167, &dialog));
    QComboBox* bottom = Combo(&dialog, kGraphBottomCombo, view.bottom);
    QComboBox* left = Combo(&dialog, kGraphLeftCombo, view.left);
    QComboBox* right = Combo(&dialog, kGraphRightCombo, view.right);
    auto* rightLabel = new QLabel(QStringLiteral("Right axis"), &dialog);
    ModelDialog::Name(rightLabel, kGraphRightLabel);
    auto* axes = new QGridLayout;
    axes->addWidget(new QLabel(QStringLiteral("Bottom Axis"), &dialog), 0, 0);
    axes->addWidget(bottom, 0, 1);
    axes->addWidget(new QLabel(QStringLiteral("Left Axis"), &dialog), 1, 0);
    axes->addWidget(left, 1, 1);
    axes->addWidget(rightLabel, 2, 0);
    axes->addWidget(right, 2, 1);
    axes->setColumnStretch(2, 1);
    dialog.Body().addLayout(axes);
    right->setVisible(view.rightShown);
    rightLabel->setVisible(view.rightShown);

    dialog.Body().addWidget(ModelDialog::Banner(QStringLiteral("   Display"), 1168, &dialog));
    QComboBox* legend = Combo(&dialog, kGraphLegendCombo, view.legend);
    legend->setMinimumWidth(140);
    auto* grid = new QCheckBox(QStringLiteral("Show Grid"), &dialog);
    ModelDialog::Name(grid, kGraphGridCheck);
    auto* border = new QCheckBox(QStringLiteral("Show Border"), &dialog);
    ModelDialog::Name(border, kGraphBorderCheck);
    ColorSwatch* background = Swatch(&dialog, kGraphBackgroundSwatch);
    ColorSwatch* gridColor = Swatch(&dialog, kGraphGridSwatch);
    ColorSwatch* text = Swatch(&dialog, kGraphTextSwatch);
    ColorSwatch* legendColor = Swatch(&dialog, kGraphLegendSwatch);
    auto* display = new QGridLayout;
    display->addWidget(new QLabel(QStringLiteral("Legend Location"), &dialog), 0, 0);
    display->addWidget(legend, 0, 1);
    display->addWidget(grid, 1, 0);
    display->addWidget(border, 1, 1);
    int r = 2;
    for (const auto& [label, swatch] :
         {std::pair{"Background", background}, std::pair{"Grid", gridColor},
          std::pair{"Text", text}, std::pair{"Legend", legendColor}}) {
        display->addWidget(new QLabel(QString::fromLatin1(label), &dialog), r, 0);
        display->addWidget(swatch, r++, 1);
    }
    display->setColumnStretch(2, 1);
    dialog.Body().addLayout(display);

    FormBinder& form = dialog.Form();
    form.Choice(bottom, values.bottom);
    form.Choice(left, values.left);
    form.Choice(right, values.right);
    form.Choice(legend, values.legend);
    form.Check(grid, values.grid);
    form.Check(border, values.border);
    form.Color(background, values.background);
    form.Color(gridColor, values.gridColor);
    form.Color(text, values.text);
    form.Color(legendColor, values.legendColor);
    dialog.SetLoad([&] {
        values = model.Load();
        form.Fill();
        bottom->setFocus();
    });
    dialog.SetSave([&] { return model.Save(values); });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
