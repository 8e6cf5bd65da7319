#include "ui/dialogs/scale_dialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/scale_model.h"
#include "fields/field.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/dialogs/scale_controls.h"

namespace tarvik::ui {

bool RunScaleDialog(QWidget* owner, const DialogContext& context) {
    ScaleModel model(context);
    ScaleValues values;
    ModelDialog dialog(QStringLiteral("Set Scale"), ModelDialog::Buttons::OkCancel);
    const QString title = model.Field() != nullptr
                              ? QString::fromStdString(" " + model.Field()->Title())
                              : QStringLiteral(" Scale");
    dialog.Body().addWidget(ModelDialog::Banner(title, 1160, &dialog));
    const ScaleControls scale = MakeScaleControls(&dialog, kScaleAutoRadio, kScaleManualRadio);
    dialog.Body().addLayout(scale.grid);
    scale.Bind(dialog.Form(), values);
    dialog.SetLoad([&] {
        values = model.Load();
        dialog.Form().Fill();
        scale.Show(model.View());
        (values.mode == 0 ? static_cast<QWidget*>(scale.automatic) : scale.minimum)->setFocus();
    });
    dialog.SetSave([&] { return model.Save(values); });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
