#include "ui/dialogs/snr_threshold_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/snr_threshold_model.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {

bool RunSnrThresholdDialog(QWidget* owner, const DialogContext& context) {
    SnrThresholdModel model(context);
    SnrThresholdValues values;
    ModelDialog dialog(QStringLiteral("Set SNR Threshold"), ModelDialog::Buttons::OkApplyCancel);

    auto* edit = new QLineEdit(&dialog);
    ModelDialog::Name(edit, kSnrThresholdEdit);
    edit->setMaxLength(100);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Minimum SNR Threshold (dB)"), edit);
    dialog.Body().addLayout(form);
    auto* about = new QLabel(
        QStringLiteral(
            "The SNR Threshold is the minimum acceptable SNR value for a cell to be valid."),
        &dialog);
    about->setWordWrap(true);
    dialog.Body().addWidget(about);

    dialog.Form().Text(edit, values.threshold);
    dialog.SetLoad([&] {
        values = model.Load();
        dialog.Form().Fill();
        edit->selectAll();
    });
    dialog.SetSave([&] { return model.Save(values); });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
