#include "ui/dialogs/data_collection_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dialogs/data_collection_model.h"
#include "app/dialogs/dialog_context.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/dialogs/setup_form.h"

namespace tarvik::ui {
namespace {

QToolButton* Arrow(QWidget* parent, Qt::ArrowType type) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setFixedSize(18, 12);
    return b;
}

}  // namespace

bool RunDataCollectionDialog(QWidget* owner, const DialogContext& context) {
    DataCollectionModel model(context);
    DataCollectionValues values;
    ModelDialog dialog(QStringLiteral("Data Collection Settings"), ModelDialog::Buttons::OkCancel);
    QLabel* note = AddSetupNote(dialog);

    auto* method = new QComboBox(&dialog);
    ModelDialog::Name(method, kRecordingMethodCombo);
    method->addItems({QStringLiteral("   General"), QStringLiteral(" Discharge")});

    // The averaging time with its spin control: the arrows (and Up / Down in the edit) step it
    // through the multiples the instrument can store.
    auto* averaging = new QLineEdit(&dialog);
    ModelDialog::Name(averaging, kAveragingTimeEdit);
    averaging->setMaxLength(20);
    averaging->setAlignment(Qt::AlignRight);
    averaging->setMinimumWidth(70);
    auto* spin = new QWidget(&dialog);
    ModelDialog::Name(spin, kAveragingTimeSpin);
    auto* arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    QToolButton* up = Arrow(spin, Qt::UpArrow);
    QToolButton* down = Arrow(spin, Qt::DownArrow);
    arrows->addWidget(up);
    arrows->addWidget(down);
    auto* stored = new QLabel(&dialog);
    stored->setObjectName(QStringLiteral("averagingNote"));
    auto* averagingRow = new QHBoxLayout;
    averagingRow->addWidget(averaging, 1);
    averagingRow->addWidget(spin);
    averagingRow->addWidget(stored, 1);

    auto* file = new QLineEdit(&dialog);
    ModelDialog::Name(file, kOutputFileEdit);
    file->setMaxLength(40);
    auto* folder = new QLineEdit(&dialog);
    ModelDialog::Name(folder, kOutputFolderEdit);
    folder->setMinimumWidth(300);
    auto* change = new QPushButton(QStringLiteral("change"), &dialog);
    ModelDialog::Name(change, kChangeFolderButton);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(change);
    // Kept for its value only: the declination is entered elsewhere.
    auto* declination = new QLineEdit(&dialog);
    ModelDialog::Name(declination, kDeclinationEdit);
    declination->hide();

    auto* form_layout = new QFormLayout;
    form_layout->addRow(QStringLiteral("Recording method"), method);
    form_layout->addRow(QStringLiteral("Averaging time (s)"), averagingRow);
    form_layout->addRow(QStringLiteral("Output file"), file);
    form_layout->addRow(QStringLiteral("Output Folder"), folderRow);
    dialog.Body().addLayout(form_layout);
    dialog.Body().addStretch(1);

    FormBinder& form = dialog.Form();
    form.Choice(method, values.recordingMethod);
    form.Text(averaging, values.averagingTime);
    form.Text(file, values.outputFile);
    form.Text(folder, values.outputFolder);
    form.Text(declination, values.declination);

    const std::vector<QWidget*> inputs = {method, averaging, spin, file, folder, change};
    const auto show = [&] {
        const DataCollectionView view = model.View(values);
        ShowSetupNote(*note, view.note);
        ShowReadOnly(inputs, view.readOnly);
        stored->setText(QString::fromStdString(view.averagingNote));
    };
    const auto step = [&](int steps) {
        if (averaging->isReadOnly())
            return;
        form.Read();
        values.averagingTime = DataCollectionModel::StepAveragingTime(values.averagingTime, steps);
        averaging->setText(QString::fromStdString(values.averagingTime));
        show();
    };
    QObject::connect(up, &QToolButton::clicked, &dialog, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, &dialog, [step] { step(-1); });
    auto* upKey = new QShortcut(QKeySequence(Qt::Key_Up), averaging);
    upKey->setContext(Qt::WidgetShortcut);
    QObject::connect(upKey, &QShortcut::activated, &dialog, [step] { step(1); });
    auto* downKey = new QShortcut(QKeySequence(Qt::Key_Down), averaging);
    downKey->setContext(Qt::WidgetShortcut);
    QObject::connect(downKey, &QShortcut::activated, &dialog, [step] { step(-1); });
    QObject::connect(averaging, &QLineEdit::textEdited, &dialog, [&] {
        form.Read();
        show();
    });
    OnEditingFinished(dialog, averaging,
                      [&] { return model.FieldEdited(kAveragingTimeEdit, values); });

    QObject::connect(change, &QPushButton::clicked, &dialog, [&] {
        QFileDialog chooser(&dialog, QString::fromLatin1(kFolderChooserTitle), folder->text());
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly);
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.setLabelText(QFileDialog::LookIn, QString::fromLatin1(kFolderChooserPrompt));
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
            return;
        const QString chosen = chooser.selectedFiles().first();
        if (chosen.isEmpty())
            return;
        folder->setText(chosen);
        form.Read();
    });

    dialog.SetLoad([&] {
        values = model.Load();
        form.Fill();
        show();
    });
    dialog.SetSave([&] { return model.Save(values); });
    dialog.AddHelp(context,
                   {{kRecordingMethodCombo, QStringLiteral("RecordingMethod")},
                    {kAveragingTimeEdit, QStringLiteral("AveragingTime")},
                    {kOutputFileEdit, QStringLiteral("OutputFile")},
                    {kOutputFolderEdit, QStringLiteral("OutputFolder")},
                    {kDeclinationEdit, QStringLiteral("MagneticDeclination")}},
                   QStringLiteral("DataCollectionSettings"));
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
