#include "ui/dialogs/extrapolation_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>
#include <variant>
#include <vector>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/extrapolation_model.h"
#include "app/dialogs/extrapolation_review_model.h"
#include "graphs/view/profile_fit_graph.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {
namespace {

const QColor kBlue(100, 149, 237);

// A pair of radios that may also show none checked (a stored choice the pair does not offer).
struct RadioPair {
    QButtonGroup* group;
    QRadioButton* first;
    QRadioButton* second;
    std::vector<QAbstractButton*> Buttons() const { return {first, second}; }
    void ShowNoneWhen(int position) const {
        if (position >= 0)
            return;
        group->setExclusive(false);
        first->setChecked(false);
        second->setChecked(false);
        group->setExclusive(true);
    }
};

RadioPair Pair(ModelDialog& dialog, const QString& a, int idA, const QString& b, int idB) {
    RadioPair pair{new QButtonGroup(&dialog), new QRadioButton(a, &dialog),
                   new QRadioButton(b, &dialog)};
    ModelDialog::Name(pair.first, idA);
    ModelDialog::Name(pair.second, idB);
    pair.group->addButton(pair.first);
    pair.group->addButton(pair.second);
    return pair;
}

QLineEdit* Edit(ModelDialog& dialog, int id, int width) {
    auto* edit = new QLineEdit(&dialog);
    ModelDialog::Name(edit, id);
    edit->setMaxLength(100);
    edit->setFixedWidth(width);
    return edit;
}

QLabel* Label(ModelDialog& dialog, const QString& text, int id) {
    auto* label = new QLabel(text, &dialog);
    if (id != 0)
        ModelDialog::Name(label, id);
    return label;
}

// Through a style sheet: a palette set before the dialog is shown is lost to the polish of a
// style-sheeted window.
void Colour(QLabel* label, const QColor& colour) {
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

// One end of the profile: its method and its range of cells.
struct EndControls {
    QLabel* methodLabel;
    RadioPair fit;
    QLineEdit* exponent;
    QLabel* rangeLabel;
    RadioPair range;
    QLineEdit* cells;
};

EndControls End(ModelDialog& dialog, QVBoxLayout& body, const QString& banner, int bannerId,
                int methodId, int rangeId, int constantId, int powerId, int exponentId,
                int entireId, int useId, int cellsId, const QString& cellsText) {
    EndControls c{
        Label(dialog, QStringLiteral("Extrapolation Method"), methodId),
        Pair(dialog, QStringLiteral("Constant"), constantId, QStringLiteral("Power Fit - Exponent"),
             powerId),
        Edit(dialog, exponentId, 90),
        Label(dialog, QStringLiteral("Range of cells"), rangeId),
        Pair(dialog, QStringLiteral("Use entire profile"), entireId, QStringLiteral("Use"), useId),
        Edit(dialog, cellsId, 50)};
    body.addWidget(ModelDialog::Banner(banner, bannerId, &dialog));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(2, 1);
    grid->addWidget(c.methodLabel, 0, 0);
    grid->addWidget(c.fit.first, 0, 1);
    grid->addLayout(Row({c.fit.second, c.exponent}), 1, 1);
    grid->addWidget(c.rangeLabel, 0, 2);
    grid->addWidget(c.range.first, 0, 3);
    grid->addLayout(Row({c.range.second, c.cells, Label(dialog, cellsText, 0)}), 1, 3);
    body.addLayout(grid);
    return c;
}

enum ReviewControl : int {
    kReviewBanner = 1170,
    kReviewGraph = 1171,
    kReviewCaption = 1172,
    kReviewCurrent = 1173,
    kReviewBest = 1174,
    kReviewUseBest = 1175,
};

QString ColourName(graphs::Argb argb) {
    return QColor::fromRgba(argb).name();
}

// The fit review beside the controls: the composite profile with the laws, the residuals and
// the button that puts the best combination into the controls.
struct ReviewControls {
    graphs::ProfileFitGraph* graph;
    QLabel* current;
    QLabel* best;
    QPushButton* useBest;
};

ReviewControls Review(ModelDialog& dialog, QVBoxLayout& column) {
    ReviewControls c{new graphs::ProfileFitGraph(&dialog), Label(dialog, QString(), kReviewCurrent),
                     Label(dialog, QString(), kReviewBest),
                     new QPushButton(QStringLiteral("Use Best &Fit"), &dialog)};
    column.addWidget(ModelDialog::Banner(QStringLiteral(" Fit to the Measured Profiles"),
                                         kReviewBanner, &dialog));
    ModelDialog::Name(c.graph, kReviewGraph);
    c.graph->setAccessibleName(QStringLiteral("Composite normalized profile"));
    column.addWidget(c.graph, 1);
    QLabel* caption =
        Label(dialog,
              QStringLiteral("<span style='color:%1'>&#9679;</span> open water, "
                             "<span style='color:%2'>&#9679;</span> under ice: medians, dotted "
                             "quartiles; <span style='color:%3'>&#9473;</span> these settings, "
                             "<span style='color:%4'>&#9548;</span> best fit")
                  .arg(ColourName(graphs::kOpenWaterColor), ColourName(graphs::kUnderIceColor),
                       ColourName(graphs::kEditedLawColor), ColourName(graphs::kBestLawColor)),
              kReviewCaption);
    caption->setWordWrap(true);
    column.addWidget(caption);
    for (QLabel* label : {c.current, c.best}) {
        label->setWordWrap(true);
        column.addWidget(label);
    }
    ModelDialog::Name(c.useBest, kReviewUseBest);
    c.useBest->setAutoDefault(false);
    column.addLayout(Row({c.useBest}));
    return c;
}

}  // namespace

bool RunExtrapolationDialog(QWidget* owner, const DialogContext& context) {
    ExtrapolationModel model(context);
    ExtrapolationValues values;
    ModelDialog dialog(QStringLiteral("Velocity Profile Extrapolation"),
                       ModelDialog::Buttons::OkApplyCancel);
    // The controls on the left, the fit review on the right.
    auto* columns = new QHBoxLayout;
    auto* controls = new QVBoxLayout;
    auto* reviewColumn = new QVBoxLayout;
    columns->addLayout(controls, 0);
    columns->addSpacing(12);
    columns->addLayout(reviewColumn, 1);
    dialog.Body().addLayout(columns);
    QVBoxLayout& body = *controls;

    QLabel* heading = Label(
        dialog, QStringLiteral("Extrapolation methods at the Top and Bottom of the profile are:"),
        256);
    const RadioPair topBottom =
        Pair(dialog, QStringLiteral("the same (default)"), kExtrapolationSameRadio,
             QStringLiteral("independent"), kExtrapolationIndependentRadio);
    body.addWidget(heading);
    body.addLayout(Row({topBottom.first, topBottom.second}));

    const EndControls top =
        End(dialog, body, QStringLiteral(" Top Extrapolation"), 245, 251, 252, kTopConstantRadio,
            kTopPowerRadio, kTopExponentEdit, kTopEntireRadio, kTopCellsRadio, kTopCellsEdit,
            QStringLiteral("top cells"));
    const EndControls bottom = End(
        dialog, body, QStringLiteral(" Bottom Extrapolation"), 207, kBottomMethodLabel,
        kBottomRangeLabel, kBottomConstantRadio, kBottomPowerRadio, kBottomExponentEdit,
        kBottomEntireRadio, kBottomCellsRadio, kBottomCellsEdit, QStringLiteral("bottom cells"));

    body.addWidget(ModelDialog::Banner(QStringLiteral(" Discard Data"), 208, &dialog));
    const RadioPair discard = Pair(dialog, QStringLiteral("Discard last"), kDiscardCellsRadio,
                                   QStringLiteral("Discard last"), kDiscardPercentRadio);
    QLineEdit* discardCells = Edit(dialog, kDiscardCellsEdit, 50);
    QLineEdit* discardPercent = Edit(dialog, kDiscardPercentEdit, 50);
    body.addLayout(Row({discard.first, discardCells, Label(dialog, QStringLiteral("cells"), 0)}));
    body.addLayout(Row(
        {discard.second, discardPercent, Label(dialog, QStringLiteral("% of the profile"), 0)}));
    auto* shallow =
        new QCheckBox(QStringLiteral("Use Shallow Water Operation Velocities"), &dialog);
    ModelDialog::Name(shallow, kShallowWaterCheck);
    body.addWidget(shallow);

    body.addWidget(ModelDialog::Banner(QStringLiteral(" Graphical Display"), 1153, &dialog));
    auto* graphs =
        new QCheckBox(QStringLiteral("Show profile extrapolation in profile graphs"), &dialog);
    ModelDialog::Name(graphs, kShowOnGraphsCheck);
    body.addWidget(graphs);
    body.addStretch(1);

    for (QLabel* label : {heading, top.methodLabel, top.rangeLabel})
        Colour(label, kBlue);

    ExtrapolationReviewModel review(context.data);
    const ReviewControls fit = Review(dialog, *reviewColumn);

    FormBinder& form = dialog.Form();
    form.Radio(topBottom.Buttons(), values.topBottom);
    form.Radio(top.fit.Buttons(), values.topFit);
    form.Text(top.exponent, values.topExponent);
    form.Radio(top.range.Buttons(), values.topRange);
    form.Text(top.cells, values.topCells);
    form.Radio(bottom.fit.Buttons(), values.bottomFit);
    form.Text(bottom.exponent, values.bottomExponent);
    form.Radio(bottom.range.Buttons(), values.bottomRange);
    form.Text(bottom.cells, values.bottomCells);
    form.Radio(discard.Buttons(), values.discard);
    form.Text(discardCells, values.discardCells);
    form.Text(discardPercent, values.discardPercent);
    form.Check(shallow, values.shallowWater);
    form.Check(graphs, values.showOnGraphs);

    const auto showView = [&] {
        const ExtrapolationView view = model.View(values);
        for (QRadioButton* radio :
             {bottom.fit.first, bottom.fit.second, bottom.range.first, bottom.range.second})
            radio->setEnabled(view.bottomRadios);
        top.exponent->setEnabled(view.topExponent);
        top.cells->setEnabled(view.topCells);
        bottom.exponent->setEnabled(view.bottomExponent);
        bottom.cells->setEnabled(view.bottomCells);
        discardCells->setEnabled(view.discardCells);
        discardPercent->setEnabled(view.discardPercent);
        shallow->setEnabled(view.shallowWater);
        // The desktop's colour of text that is off, as the bottom's radios show theirs.
        const QColor label = view.bottomLabelsGrey ? QApplication::palette().color(
                                                         QPalette::Disabled, QPalette::ButtonText)
                                                   : kBlue;
        Colour(bottom.methodLabel, label);
        Colour(bottom.rangeLabel, label);

        // The laws of what the controls say, as they change.
        const auto edited = model.Edited(values);
        std::optional<ExtrapolationSettings> settings;
        if (const auto* s = std::get_if<ExtrapolationSettings>(&edited))
            settings = *s;
        fit.graph->Model().Build(review.Review(), settings);
        fit.graph->Redraw();
        const ExtrapolationReviewView shown = review.View(settings);
        fit.current->setText(QString::fromStdString(shown.current));
        fit.best->setText(QString::fromStdString(shown.best));
        fit.useBest->setEnabled(shown.useBestEnabled);
    };
    const auto show = [&] {
        form.Fill();
        for (const auto& [pair, position] :
             {std::pair{&topBottom, values.topBottom}, std::pair{&top.fit, values.topFit},
              std::pair{&top.range, values.topRange}, std::pair{&bottom.fit, values.bottomFit},
              std::pair{&bottom.range, values.bottomRange}, std::pair{&discard, values.discard}})
            pair->ShowNoneWhen(position);
        showView();
    };
    dialog.SetLoad([&] {
        // After an Apply the measurement was processed again: its profiles are reviewed anew.
        review = ExtrapolationReviewModel(context.data);
        values = model.Load();
        show();
    });
    QObject::connect(fit.useBest, &QPushButton::clicked, &dialog, [&] {
        const auto edited = model.Edited(values);
        if (const auto* s = std::get_if<ExtrapolationSettings>(&edited)) {
            values = model.ValuesOf(review.WithBest(*s), values);
            show();
        }
    });
    dialog.SetEdited(showView);
    dialog.SetSave([&] { return model.Save(values); });
    dialog.AddHelp(context,
                   {{kReviewGraph, QStringLiteral("ExtrapolationFit")},
                    {kReviewUseBest, QStringLiteral("ExtrapolationFit")}},
                   QStringLiteral("ProfileExtrapolation"));
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
