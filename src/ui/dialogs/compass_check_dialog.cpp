#include "ui/dialogs/compass_check_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialogs/compass_check_model.h"
#include "app/dialogs/dialog_context.h"
#include "ui/dialogs/compass_circle_widget.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QLabel* Line(ModelDialog& dialog, int id) {
    auto* label = new QLabel(&dialog);
    ModelDialog::Name(label, id);
    label->setWordWrap(true);
    dialog.Body().addWidget(label);
    return label;
}

}  // namespace

bool RunCompassCheckDialog(QWidget* owner, const DialogContext& context) {
    CompassCheckModel model(context);
    ModelDialog dialog(QStringLiteral("Compass check"), ModelDialog::Buttons::Close);
    dialog.SetMinimumContentWidth(420);

    auto* about = new QLabel(
        QStringLiteral("Checks the instrument's compass over two slow full turns. It does not "
                       "calibrate the compass: the instrument's own calibration stays as it "
                       "is."),
        &dialog);
    about->setWordWrap(true);
    dialog.Body().addWidget(about);
    auto* circle = new CompassCircleWidget(&dialog);
    ModelDialog::Name(circle, kCompassCheckCircle);
    dialog.Body().addWidget(circle, 0, Qt::AlignHCenter);
    auto* legend = new QLabel(
        QStringLiteral("Grey: not passed yet; light blue: passed in one turn; blue: in both."),
        &dialog);
    legend->setWordWrap(true);
    dialog.Body().addWidget(legend);
    QLabel* progress = Line(dialog, kCompassCheckProgress);
    QLabel* spread = Line(dialog, kCompassCheckSpread);
    QLabel* result = Line(dialog, kCompassCheckResult);
    QFont bold = result->font();
    bold.setBold(true);
    result->setFont(bold);

    auto* start = new QPushButton(&dialog);
    ModelDialog::Name(start, kCompassCheckStart);
    ModelDialog::StyleButton(start);
    start->setAutoDefault(false);
    dialog.Body().addWidget(start, 0, Qt::AlignLeft);

    QTimer timer;
    timer.setInterval(CompassCheckModel::kTickMs);
    const auto show = [&] {
        const CompassCheckView& v = model.View();
        circle->Show(v.coverage, v.heading);
        progress->setText(Q(v.progress));
        spread->setText(Q(v.spread));
        result->setText(Q(v.result));
        result->setStyleSheet(v.state == CompassCheckState::Passed ? QStringLiteral("color: green;")
                              : v.state == CompassCheckState::Failed
                                  ? QStringLiteral("color: rgb(200, 0, 0);")
                                  : QString());
        start->setText(v.button == "Finish" ? QStringLiteral("&Finish") : QStringLiteral("&Start"));
        dialog.OkButton()->setText(Q(v.close));
        if (model.Sampling() && !timer.isActive())
            timer.start();
        if (!model.Sampling())
            timer.stop();
    };
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        model.Tick();
        show();
    });
    QObject::connect(start, &QPushButton::clicked, &dialog, [&] {
        model.StartFinish();
        show();
    });
    dialog.SetLoad([&] {
        show();
        start->setFocus();
    });
    dialog.SetClose([&]() -> std::optional<bool> {
        model.Close();
        return model.Passed();
    });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
