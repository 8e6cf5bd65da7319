#include "ui/dialogs/export_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/export_model.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {
namespace {

QComboBox* Combo(ModelDialog& dialog, int id, const std::vector<std::string>& items) {
    auto* combo = new QComboBox(&dialog);
    ModelDialog::Name(combo, id);
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    return combo;
}

}  // namespace

bool RunExportDialog(QWidget* owner, const DialogContext& context) {
    ExportModel model(context);
    ExportValues values;
    ModelDialog dialog(QStringLiteral("Select export options"), ModelDialog::Buttons::OkCancel);
    dialog.OkButton()->setText(QStringLiteral("&Export"));
    if (auto* close = qobject_cast<QPushButton*>(dialog.Control(2)))
        close->setText(QStringLiteral("&Close"));
    QVBoxLayout& body = dialog.Body();

    body.addWidget(ModelDialog::Banner(QStringLiteral(" Export Type"), 210, &dialog));
    QComboBox* type = Combo(dialog, kExportTypeCombo, ExportTypeNames());
    body.addWidget(type);
    body.addWidget(ModelDialog::Banner(QStringLiteral(" Export Format"), 207, &dialog));
    QComboBox* format = Combo(dialog, kExportFormatCombo, ExportFormatNames());
    body.addWidget(format);

    body.addWidget(ModelDialog::Banner(QStringLiteral(" Export Directory"), 211, &dialog));
    auto* same = new QRadioButton(QStringLiteral("Same directory as data file"), &dialog);
    auto* fixed = new QRadioButton(QStringLiteral("Fixed directory"), &dialog);
    ModelDialog::Name(same, kExportSameFolderRadio);
    ModelDialog::Name(fixed, kExportFixedFolderRadio);
    auto* group = new QButtonGroup(&dialog);
    group->addButton(same);
    group->addButton(fixed);
    auto* folder = new QLineEdit(&dialog);
    ModelDialog::Name(folder, kExportFolderEdit);
    folder->setMinimumWidth(320);
    auto* browse = new QPushButton(QStringLiteral("&Browse"), &dialog);
    ModelDialog::Name(browse, kExportBrowseButton);
    body.addWidget(same);
    body.addWidget(fixed);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    body.addLayout(folderRow);

    body.addWidget(ModelDialog::Banner(QStringLiteral(" Overwrite Options"), 206, &dialog));
    auto* overwrite = Combo(dialog, kExportOverwriteCombo, ExportOverwriteNames());
    auto* when = new QLabel(QStringLiteral("When a file exists:"), &dialog);
    ModelDialog::Name(when, 223);
    when->setBuddy(overwrite);
    auto* overwriteRow = new QHBoxLayout;
    overwriteRow->addWidget(when);
    overwriteRow->addWidget(overwrite, 1);
    body.addLayout(overwriteRow);
    body.addStretch(1);

    FormBinder& form = dialog.Form();
    form.Choice(type, values.data);
    form.Choice(format, values.format);
    form.Radio({same, fixed}, values.folder);
    form.Text(folder, values.fixedFolder);
    form.Choice(overwrite, values.overwrite);

    const auto showView = [&] {
        const bool enabled = model.FolderEnabled(values);
        folder->setEnabled(enabled);
        browse->setEnabled(enabled);
    };
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = QFileDialog::getExistingDirectory(
            &dialog, QStringLiteral("Select export directory"), folder->text());
        if (!chosen.isEmpty())
            folder->setText(chosen);
    });
    dialog.SetLoad([&] {
        values = model.Load();
        form.Fill();
        showView();
    });
    dialog.SetEdited(showView);
    dialog.SetSave([&]() -> SaveResult {
        const std::optional<ExportRefusal> refusal = model.Save(values);
        if (!refusal)
            return std::nullopt;
        QMessageBox box(QMessageBox::Warning, QString::fromStdString(refusal->caption),
                        QString::fromStdString(refusal->message), QMessageBox::Ok, &dialog);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return FieldProblem{refusal->control, {}};
    });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
