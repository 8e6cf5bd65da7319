#include "ui/dialogs/program_settings_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/program_settings_model.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {
namespace {

constexpr const char* kChangeStyle =
    "QPushButton { font-weight: 700; color: blue; background: white;"
    " border: 1px solid rgb(160, 160, 160); padding: 3px 14px; }"
    "QPushButton:focus { border: 2px solid blue; }";

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

bool RunProgramSettingsDialog(QWidget* owner, const DialogContext& context) {
    ProgramSettingsModel model(context);
    ProgramSettingsValues values;
    ModelDialog dialog(QStringLiteral("Program Settings"), ModelDialog::Buttons::OkCancel);
    QVBoxLayout& body = dialog.Body();

    body.addWidget(
        ModelDialog::Banner(QStringLiteral("Unit System"), kProgramSettingsUnitsBanner, &dialog));
    auto* english = new QRadioButton(QStringLiteral("&English"), &dialog);
    ModelDialog::Name(english, kProgramSettingsEnglish);
    auto* metric = new QRadioButton(QStringLiteral("&Metric"), &dialog);
    ModelDialog::Name(metric, kProgramSettingsMetric);
    auto* units = new QHBoxLayout;
    units->addWidget(english);
    units->addWidget(metric);
    units->addStretch(1);
    body.addLayout(units);

    body.addWidget(
        ModelDialog::Banner(QStringLiteral("User Options"), kProgramSettingsUserBanner, &dialog));
    auto* noun = new QComboBox(&dialog);
    ModelDialog::Name(noun, kProgramSettingsNoun);
    noun->setEditable(true);
    noun->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& n : ProgramSettingsModel::Nouns())
        noun->addItem(Text(n));
    auto* nounLabel =
        new QLabel(QStringLiteral("&Naming convention for measurement locations"), &dialog);
    nounLabel->setBuddy(noun);
    auto* options = new QHBoxLayout;
    options->addWidget(nounLabel);
    options->addWidget(noun, 1);
    body.addLayout(options);

    body.addWidget(ModelDialog::Banner(QStringLiteral("Discharge Summary Report"),
                                       kProgramSettingsReportBanner, &dialog));
    auto* path = new QLineEdit(&dialog);
    ModelDialog::Name(path, kProgramSettingsReportPath);
    path->setMinimumWidth(360);
    auto* change = new QPushButton(QStringLiteral("&Change"), &dialog);
    ModelDialog::Name(change, kProgramSettingsChange);
    change->setStyleSheet(QString::fromLatin1(kChangeStyle));
    change->setAutoDefault(false);
    auto* language = new QComboBox(&dialog);
    ModelDialog::Name(language, kProgramSettingsLanguage);
    for (const std::string& l : model.Languages())
        language->addItem(Text(l));
    auto* languageLabel = new QLabel(QStringLiteral("&Language"), &dialog);
    languageLabel->setBuddy(language);
    auto* report = new QGridLayout;
    auto* pathLabel = new QLabel(QStringLiteral("&Report"), &dialog);
    pathLabel->setBuddy(path);
    report->addWidget(pathLabel, 0, 0);
    report->addWidget(path, 0, 1);
    report->addWidget(change, 0, 2);
    report->addWidget(languageLabel, 1, 0);
    report->addWidget(language, 1, 1);
    report->setColumnStretch(1, 1);
    body.addLayout(report);
    body.addStretch(1);

    dialog.Form().Radio({english, metric}, values.units);
    dialog.Form().Text(noun, values.noun);
    dialog.Form().Text(path, values.reportPath);
    dialog.Form().Choice(language, values.language);
    QObject::connect(change, &QPushButton::clicked, &dialog, [&] {
        dialog.Form().Read();
        if (model.ChooseReport(values))
            path->setText(Text(values.reportPath));
    });
    dialog.SetLoad([&] {
        values = model.Load();
        dialog.Form().Fill();
    });
    dialog.SetSave([&] { return model.Save(values); });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
