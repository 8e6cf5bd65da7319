#include "ui/dialogs/rating_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/rating_model.h"
#include "graphs/view/graph_window.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {
namespace {

constexpr const char* kButtonStyle =
    "QPushButton { font-weight: 700; color: blue; background: white;"
    " border: 1px solid rgb(160, 160, 160); padding: 3px 14px; }"
    "QPushButton:focus { border: 2px solid blue; }";

graphs::GraphColors RatingColors() {
    graphs::GraphColors c;
    c.window = graphs::kOpaqueWhite;
    c.plot = graphs::kOpaqueWhite;
    c.grid = graphs::MakeArgb(255, 211, 211, 211);
    c.text = graphs::kOpaqueBlack;
    c.border = graphs::kOpaqueWhite;
    c.legend = graphs::kOpaqueWhite;
    return c;
}

}  // namespace

bool RunRatingDialog(QWidget* owner, const DialogContext& context) {
    RatingModel model(context);
    ModelDialog dialog(QStringLiteral("Discharge Rating Curve"), ModelDialog::Buttons::Close);
    // The viewer stores nothing: its one button closes it, under the name the crews know.
    dialog.OkButton()->setText(QStringLiteral("Cancel"));

    QPushButton* banner = ModelDialog::Banner(QString(), kRatingBanner, &dialog);
    dialog.Body().addWidget(banner);
    // The curve is only looked at: the graph opens no settings dialog of the measurement's.
    auto* graph = new graphs::GraphWindow(
        model.Data(), [](int, int, int, const GraphSubject&) { return false; }, &dialog);
    ModelDialog::Name(graph, kRatingGraphArea);
    graph->SetMargins(graphs::Margins{50, 10, 30, 30});
    graph->SetFont(QApplication::font());
    graph->SetColors(RatingColors());
    graph->SetDrawType(graphs::kGraphProfiles);
    graph->SetLeftParam(kRatingStageField);
    graph->SetBottomParam(kRatingDischargeField);
    graph->SetRightParam(kRatingRightField);
    graph->setMinimumSize(560, 360);
    // Nothing to open from it: Tab and Enter stay with the dialog's buttons.
    graph->setFocusPolicy(Qt::NoFocus);
    dialog.Body().addWidget(graph, 1);

    auto* open = new QPushButton(QStringLiteral("&Open ADAPS File"), &dialog);
    ModelDialog::Name(open, kRatingOpenFile);
    open->setStyleSheet(QString::fromLatin1(kButtonStyle));
    auto* row = new QHBoxLayout;
    row->addWidget(open);
    row->addStretch(1);
    dialog.Body().addLayout(row);

    const auto show = [&] {
        banner->setText(QString::fromStdString(model.Banner()));
        graph->Redraw(true);
    };
    QObject::connect(open, &QPushButton::clicked, &dialog, [&] {
        if (model.Open())
            show();
    });
    dialog.SetLoad([&] {
        show();
        open->setFocus();
    });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
