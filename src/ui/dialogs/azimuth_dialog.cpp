#include "ui/dialogs/azimuth_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialogs/azimuth_model.h"
#include "app/dialogs/dialog_context.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QLabel* Reading(ModelDialog& dialog, int id) {
    auto* label = new QLabel(&dialog);
    ModelDialog::Name(label, id);
    label->setMinimumWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

bool RunAzimuthDialog(QWidget* owner, const DialogContext& context) {
    AzimuthModel model(context);
    ModelDialog dialog(QStringLiteral("Azimuth"), ModelDialog::Buttons::Close);

    QLabel* current = Reading(dialog, kAzimuthCurrent);
    QLabel* mean = Reading(dialog, kAzimuthMean);
    QLabel* true_mean = Reading(dialog, kAzimuthTrueMean);
    auto* true_label = new QLabel(&dialog);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Current Heading (magnetic, deg)"), &dialog), 0, 0);
    grid->addWidget(current, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mean Heading (magnetic, deg)"), &dialog), 1, 0);
    grid->addWidget(mean, 1, 1);
    grid->addWidget(true_label, 2, 0);
    grid->addWidget(true_mean, 2, 1);
    dialog.Body().addLayout(grid);

    auto* status = new QLabel(&dialog);
    ModelDialog::Name(status, kAzimuthStatus);
    status->setWordWrap(true);
    status->setMinimumWidth(340);
    dialog.Body().addWidget(status);
    auto* note =
        new QLabel(QStringLiteral("The true mean goes into the azimuth of the section."), &dialog);
    note->setWordWrap(true);
    dialog.Body().addWidget(note);

    auto* start = new QPushButton(&dialog);
    ModelDialog::Name(start, kAzimuthStartStop);
    ModelDialog::StyleButton(start);
    start->setAutoDefault(false);
    dialog.Body().addWidget(start, 0, Qt::AlignLeft);

    QTimer timer;
    timer.setInterval(AzimuthModel::kTickMs);
    const auto show = [&] {
        const AzimuthView& v = model.View();
        current->setText(Q(v.current));
        mean->setText(Q(v.mean));
        true_mean->setText(Q(v.trueMean));
        true_label->setText(Q(v.trueMeanLabel));
        status->setText(Q(v.status));
        start->setText(v.button == "Stop" ? QStringLiteral("S&top") : QStringLiteral("&Start"));
        if (v.sampling && !timer.isActive())
            timer.start();
        if (!v.sampling)
            timer.stop();
    };
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        model.Tick();
        show();
    });
    QObject::connect(start, &QPushButton::clicked, &dialog, [&] {
        model.StartStop();
        show();
    });
    dialog.SetLoad([&] {
        show();
        start->setFocus();
    });
    dialog.SetClose([&]() -> std::optional<bool> {
        const bool closes = model.Close();
        show();
        if (!closes)
            return std::nullopt;
        return model.HeadingCount() > 0;
    });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
