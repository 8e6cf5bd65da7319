#include "ui/dialogs/system_settings_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/system_settings_model.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/dialogs/setup_form.h"

namespace tarvik::ui {
namespace {

QLineEdit* NumberEdit(ModelDialog& dialog, int id) {
    auto* edit = new QLineEdit(&dialog);
    ModelDialog::Name(edit, id);
    edit->setMaxLength(40);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QComboBox* Combo(ModelDialog& dialog, int id, const QStringList& items) {
    auto* combo = new QComboBox(&dialog);
    ModelDialog::Name(combo, id);
    combo->addItems(items);
    return combo;
}

QLabel* Heading(ModelDialog& dialog, const QString& text, int id) {
    auto* label = new QLabel(text, &dialog);
    ModelDialog::Name(label, id);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

bool RunSystemSettingsDialog(QWidget* owner, const DialogContext& context) {
    SystemSettingsModel model(context);
    SystemSettingsValues values;
    ModelDialog dialog(QStringLiteral("System Settings"), ModelDialog::Buttons::OkCancel);
    QLabel* note = AddSetupNote(dialog);

    QPushButton* range = ModelDialog::Banner(QString(), kProfilingRangeHeading, &dialog);
    dialog.Body().addWidget(range);
    dialog.Body().addWidget(
        Heading(dialog, QStringLiteral("Method 1: Select maximum depth"), kMethod1Heading));
    QLineEdit* depth = NumberEdit(dialog, kMaximumDepthEdit);
    auto* method1 = new QFormLayout;
    auto* depthLabel = new QLabel(&dialog);
    method1->addRow(depthLabel, depth);
    dialog.Body().addLayout(method1);

    dialog.Body().addWidget(
        Heading(dialog, QStringLiteral("Method 2: Input values manually"), kMethod2Heading));
    QLineEdit* cells = NumberEdit(dialog, kNumberOfCellsEdit);
    QLineEdit* size = NumberEdit(dialog, kCellSizeEdit);
    QLineEdit* blanking = NumberEdit(dialog, kBlankingEdit);
    auto* sizeLabel = new QLabel(&dialog);
    auto* blankingLabel = new QLabel(&dialog);
    auto* method2 = new QFormLayout;
    method2->addRow(QStringLiteral("Number of cells"), cells);
    method2->addRow(sizeLabel, size);
    method2->addRow(blankingLabel, blanking);
    dialog.Body().addLayout(method2);

    dialog.Body().addWidget(ModelDialog::Banner(QStringLiteral("   Other parameters"),
                                                kOtherParametersHeading, &dialog));
    QComboBox* coordinates =
        Combo(dialog, kCoordinateSystemCombo, {QStringLiteral("  XYZ"), QStringLiteral("  ENU")});
    QComboBox* shallow =
        Combo(dialog, kShallowWaterCombo, {QStringLiteral("  NO"), QStringLiteral("  YES")});
    QComboBox* mode = Combo(dialog, kTemperatureModeCombo,
                            {QStringLiteral("   User"), QStringLiteral(" Measured")});
    QLineEdit* temperature = NumberEdit(dialog, kUserTemperatureEdit);
    QLineEdit* salinity = NumberEdit(dialog, kSalinityEdit);
    auto* temperatureLabel = new QLabel(&dialog);
    auto* other = new QFormLayout;
    other->addRow(QStringLiteral("Coordinate system"), coordinates);
    other->addRow(QStringLiteral("Shallow water operation"), shallow);
    other->addRow(QStringLiteral("Temperature mode"), mode);
    other->addRow(temperatureLabel, temperature);
    other->addRow(QStringLiteral("Salinity (ppt)"), salinity);
    dialog.Body().addLayout(other);
    dialog.Body().addStretch(1);

    FormBinder& form = dialog.Form();
    form.Text(depth, values.maximumDepth);
    form.Text(cells, values.numberOfCells);
    form.Text(size, values.cellSize);
    form.Text(blanking, values.blanking);
    form.Choice(coordinates, values.coordinateSystem);
    form.Choice(shallow, values.shallowWater);
    form.Choice(mode, values.temperatureMode);
    form.Text(temperature, values.userTemperature);
    form.Text(salinity, values.salinity);

    const std::vector<QWidget*> inputs = {depth,   cells, size,        blanking, coordinates,
                                          shallow, mode,  temperature, salinity};
    const auto show = [&] {
        const SystemSettingsView view = model.View();
        depthLabel->setText(QString::fromStdString(view.maximumDepthLabel));
        sizeLabel->setText(QString::fromStdString(view.cellSizeLabel));
        blankingLabel->setText(QString::fromStdString(view.blankingLabel));
        temperatureLabel->setText(QString::fromStdString(view.temperatureLabel));
        range->setText(QString::fromStdString(view.rangeHeading));
        ShowSetupNote(*note, view.note);
        ShowReadOnly(inputs, view.readOnly);
        if (!view.readOnly)
            shallow->setEnabled(view.shallowWaterEnabled);
    };
    for (QLineEdit* edit : {depth, cells, size, blanking, temperature, salinity}) {
        const int id = edit->objectName().mid(1).toInt();
        OnEditingFinished(dialog, edit, [&, id] {
            const SaveResult problem = model.FieldEdited(id, values);
            form.Fill();
            show();
            return problem;
        });
    }

    dialog.SetLoad([&] {
        values = model.Load();
        form.Fill();
        show();
    });
    dialog.SetSave([&] { return model.Save(values); });
    dialog.AddHelp(context,
                   {{kMaximumDepthEdit, QStringLiteral("MaximumDepth")},
                    {kNumberOfCellsEdit, QStringLiteral("NumberOfCells")},
                    {kCellSizeEdit, QStringLiteral("CellSize")},
                    {kBlankingEdit, QStringLiteral("BlankingDistance")},
                    {kCoordinateSystemCombo, QStringLiteral("CoordinateSystem")},
                    {kShallowWaterCombo, QStringLiteral("ShallowWater")},
                    {kTemperatureModeCombo, QStringLiteral("TemperatureMode")},
                    {kUserTemperatureEdit, QStringLiteral("UserTemperature")},
                    {kSalinityEdit, QStringLiteral("Salinity")}},
                   QStringLiteral("DataCollectionSettings"));
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
