#include "ui/dialogs/sound_speed_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/sound_speed_model.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {
namespace {

// One quantity: as recorded (with what was recorded beside it) or corrected to the edit's value.
struct Section {
    QRadioButton* recorded;
    QLabel* recordedText;
    QRadioButton* corrected;
    QLineEdit* edit;
};

Section AddSection(ModelDialog& dialog, const QString& banner, int bannerId,
                   const QString& recordedText, int recordedId, int textId,
                   const QString& correctedText, int correctedId, int editId) {
    Section s{new QRadioButton(recordedText, &dialog), new QLabel(&dialog),
              new QRadioButton(correctedText, &dialog), new QLineEdit(&dialog)};
    ModelDialog::Name(s.recorded, recordedId);
    ModelDialog::Name(s.recordedText, textId);
    ModelDialog::Name(s.corrected, correctedId);
    ModelDialog::Name(s.edit, editId);
    s.edit->setMaxLength(100);
    s.edit->setFixedWidth(80);
    auto* group = new QButtonGroup(&dialog);
    group->addButton(s.recorded);
    group->addButton(s.corrected);
    dialog.Body().addWidget(ModelDialog::Banner(banner, bannerId, &dialog));
    auto* grid = new QGridLayout;
    grid->addWidget(s.recorded, 0, 0);
    grid->addWidget(s.recordedText, 0, 1);
    grid->addWidget(s.corrected, 1, 0);
    grid->addWidget(s.edit, 1, 1);
    grid->setColumnStretch(2, 1);
    dialog.Body().addLayout(grid);
    return s;
}

}  // namespace

bool RunSoundSpeedDialog(QWidget* owner, const DialogContext& context) {
    SoundSpeedModel model(context);
    SoundSpeedValues values;
    ModelDialog dialog(QStringLiteral("Sound Speed Correction"),
                       ModelDialog::Buttons::OkApplyCancel);
    dialog.Body().addWidget(
        new QLabel(QStringLiteral("Correct velocity data for incorrect sound speed"), &dialog));
    const Section salinity = AddSection(dialog, QStringLiteral(" Salinity Correction"), 206,
                                        QStringLiteral("Salinity input during measurement (ppt)"),
                                        kSalinityRecordedRadio, kSalinityRecordedText,
                                        QStringLiteral("Corrected Salinity (ppt)"),
                                        kSalinityCorrectedRadio, kSalinityEdit);
    // The temperature radios take their unit when the dialog loads.
    const Section temperature =
        AddSection(dialog, QStringLiteral(" Temperature Correction"), 241, QString(),
                   kTemperatureRecordedRadio, kTemperatureRecordedText, QString(),
                   kTemperatureCorrectedRadio, kTemperatureEdit);
    dialog.Body().addStretch(1);

    FormBinder& form = dialog.Form();
    form.Radio({salinity.recorded, salinity.corrected}, values.salinity);
    form.Text(salinity.edit, values.correctedSalinity);
    form.Radio({temperature.recorded, temperature.corrected}, values.temperature);
    form.Text(temperature.edit, values.correctedTemperature);

    const auto showView = [&] {
        const SoundSpeedView view = model.View(values);
        temperature.recorded->setText(QString::fromStdString(view.recordedTemperatureRadio));
        temperature.corrected->setText(QString::fromStdString(view.correctedTemperatureRadio));
        salinity.recordedText->setText(QString::fromStdString(view.recordedSalinity));
        temperature.recordedText->setText(QString::fromStdString(view.recordedTemperature));
        salinity.edit->setEnabled(view.salinityEdit);
        temperature.edit->setEnabled(view.temperatureEdit);
    };
    dialog.SetLoad([&] {
        values = model.Load();
        form.Fill();
        showView();
    });
    dialog.SetEdited(showView);
    dialog.SetSave([&] { return model.Save(values); });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
