#include "ui/panels/station_panel_widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/application.h"
#include "app/number_entry.h"
#include "components/text_format.h"
#include "ui/panels/depth_schematic_widget.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/number_tip.h"
#include "ui/panels/profile_graphs.h"
#include "ui/panels/progress_clock_widget.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

double Read(const QLineEdit* edit) {
    // A point as the decimal separator whatever the locale; what is not a number reads 0.
    return NumberOrZero(edit->text().toStdString());
}

// Setting a text clears the selection even when the text stays: a value shown again keeps the
// selection that lets the next key replace it.
void Show(QLineEdit* edit, double value, int decimals) {
    const QString text = QString::fromStdString(InputText(value, decimals));
    if (edit->text() != text)
        edit->setText(text);
}

QLabel* BigValue(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The findings beside the results, a few lines high at most: a longer list scrolls rather than
// push the page, and with it the tab bar and the panel's buttons, past a small screen.
class FindingsArea : public QScrollArea {
  public:
    FindingsArea(QLabel* label, int lines, QWidget* parent)
        : QScrollArea(parent),
          max_height_(label->fontMetrics().lineSpacing() * lines + 2 * kParagraphGap) {
        setWidget(label);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        label->setAutoFillBackground(false);
        setMaximumHeight(max_height_);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return std::min(widget()->heightForWidth(width), max_height_);
    }
    QSize sizeHint() const override {
        const int width = widget()->sizeHint().width();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override {
        return {0, std::min(widget()->fontMetrics().lineSpacing(), max_height_)};
    }
    static constexpr int kParagraphGap = 4;  // below each finding

  private:
    int max_height_;
};

QString FindingsHtml(const std::vector<PanelFinding>& findings, std::size_t count) {
    QString html;
    for (std::size_t i = 0; i < count && i < findings.size(); ++i) {
        const PanelFinding& f = findings[i];
        html += QStringLiteral("<p style=\"margin:0 0 %1px 0; color:%2;%3\">%4</p>")
                    .arg(FindingsArea::kParagraphGap)
                    .arg(f.alert ? QStringLiteral("#c80000") : QStringLiteral("#a05000"),
                         f.alert ? QStringLiteral(" font-weight:bold;") : QString(),
                         Q(f.text).toHtmlEscaped());
    }
    return html;
}

}  // namespace

// Makes one caption and editor row and keeps the decimals with it, so that Refresh formats the
// value the way the row was set up. The caller must store the returned Input in its member, as the
// other methods reach the widgets only through it.
StationPanelWidget::Input StationPanelWidget::AddInput(QGridLayout* grid, int row, int decimals) {
    Input input{new QLabel(this), new QLineEdit(this), decimals};
    input.label->setBuddy(input.edit);
    input.edit->setAlignment(Qt::AlignRight);
    grid->addWidget(input.label, row, 0);
    grid->addWidget(input.edit, row, 1);
    // textEdited is emitted for the user's typing but not for setText, so filling the editors in
    // Refresh does not come back as an edit.
    connect(input.edit, &QLineEdit::textEdited, this, &StationPanelWidget::InputEdited);
    return input;
}

StationPanelWidget::StationPanelWidget(Application& app, CommandRunner& runner, QWidget* parent)
    : QWidget(parent),
      app_(app),
      runner_(runner),
      header_(new QLabel(this)),
      title_(new QLabel(this)),
      surface_label_(new QLabel(QStringLiteral("Water surface conditions"), this)),
      surface_(new QComboBox(this)),
      mean_speed_label_(new QLabel(this)),
      depth_label_(new QLabel(this)),
      discharge_label_(new QLabel(this)),
      total_label_(new QLabel(this)),
      percent_label_(new QLabel(this)),
      mean_speed_(BigValue(this)),
      depth_(BigValue(this)),
      discharge_(BigValue(this)),
      total_(BigValue(this)),
      percent_(BigValue(this)),
      voltage_(new QLabel(this)),
      refused_(new QLabel(this)),
      findings_(new QLabel(this)),
      more_findings_(new QLabel(this)),
      results_(new QGroupBox(this)),
      clock_(new ProgressClockWidget(this)),
      schematic_(new DepthSchematicWidget(this)),
      help_(new HelpPanelWidget(app.Folders().help, this,
                                [&app] { return app.System().IsMetric(); })),
      profiles_(new ProfileGraphs(app, this)),
      enter_(new QPushButton(this)),
      escape_(new QPushButton(this)),
      stop_(new QPushButton(QStringLiteral("STOP"), this)),
      end_section_(new QPushButton(QStringLiteral("End Section (End)"), this)),
      delete_(new QPushButton(this)),
      previous_(new QPushButton(QStringLiteral(" < Previous"), this)),
      next_(new QPushButton(QStringLiteral("Next > "), this)),
      save_(new QPushButton(QStringLiteral("Save Changes"), this)),
      discard_(new QPushButton(QStringLiteral("Discard Changes"), this)) {
    QFont header_font = header_->font();
    header_font.setBold(true);
    header_font.setPointSizeF(header_font.pointSizeF() * 1.2);
    header_->setFont(header_font);
    title_->setFont(header_font);

    auto* inputs_box = new QGroupBox(this);
    auto* grid = new QGridLayout(inputs_box);
    location_ = AddInput(grid, 0, -1);
    user_depth_ = AddInput(grid, 1, 2);
    gauge_ = AddInput(grid, 2, 3);
    aux_gauge_ = AddInput(grid, 3, 3);
    corr_factor_ = AddInput(grid, 4, -1);
    corr_factor_.label->setText(QStringLiteral("Velocity Correction Factor"));
    transducer_ = AddInput(grid, 5, -1);
    surface_->addItems(
        {QStringLiteral("OpenWater"), QStringLiteral("  Ice Only"), QStringLiteral(" Ice+Slush")});
    surface_label_->setBuddy(surface_);
    grid->addWidget(surface_label_, 6, 0);
    grid->addWidget(surface_, 6, 1);
    ice_thickness_ = AddInput(grid, 7, -1);
    ice_depth_ = AddInput(grid, 8, -1);
    slush_depth_ = AddInput(grid, 9, -1);
    connect(surface_, &QComboBox::activated, this, &StationPanelWidget::InputEdited);
    // Control numbers as names, for automation and tests.
    for (auto [widget, name] : {std::pair<QWidget*, const char*>{location_.edit, "c1065"},
                                {user_depth_.edit, "c1127"},
                                {gauge_.edit, "c1139"},
                                {aux_gauge_.edit, "c1140"},
                                {corr_factor_.edit, "c1147"},
                                {transducer_.edit, "c1134"},
                                {surface_, "c1112"},
                                {ice_thickness_.edit, "c1132"},
                                {ice_depth_.edit, "c1129"},
                                {slush_depth_.edit, "c1130"}}) {
        widget->setObjectName(QString::fromLatin1(name));
    }
    connect(surface_, &QComboBox::activated, this, [this] { UpdateDrawing(0); });
    for (const Input* input : {&user_depth_, &ice_depth_, &ice_thickness_, &slush_depth_,
                               &transducer_, &location_, &gauge_, &aux_gauge_, &corr_factor_}) {
        input->edit->installEventFilter(this);
    }
    number_tip_ = new NumberTip(
        {location_.edit, user_depth_.edit, gauge_.edit, aux_gauge_.edit, corr_factor_.edit,
         transducer_.edit, ice_thickness_.edit, ice_depth_.edit, slush_depth_.edit},
        NumberKind::Decimal, this);
    help_->Follow(this,
                  {{location_.edit, QStringLiteral("StationLocation")},
                   {user_depth_.edit, QStringLiteral("UserWaterDepth")},
                   {gauge_.edit, QStringLiteral("GaugeHeight")},
                   {aux_gauge_.edit, QStringLiteral("AuxGaugeHeight")},
                   {corr_factor_.edit, QStringLiteral("VelocityCorrectionFactor")},
                   {transducer_.edit, QStringLiteral("TransducerDepth")},
                   {surface_, QStringLiteral("SurfaceConditions")},
                   {ice_thickness_.edit, QStringLiteral("ActualIceThickness")},
                   {ice_depth_.edit, QStringLiteral("WaterToIce")},
                   {slush_depth_.edit, QStringLiteral("WaterToSlush")}},
                  QStringLiteral("StationSettings"));

    auto* results_grid = new QGridLayout(results_);
    int row = 0;
    for (auto [label, value] :
         {std::pair{mean_speed_label_, mean_speed_}, std::pair{depth_label_, depth_},
          std::pair{discharge_label_, discharge_}, std::pair{total_label_, total_},
          std::pair{percent_label_, percent_}}) {
        results_grid->addWidget(label, row, 0);
        results_grid->addWidget(value, row, 1);
        ++row;
    }
    results_grid->addWidget(voltage_, row++, 0, 1, 2);
    results_grid->addWidget(refused_, row, 0, 1, 2);
    clock_->setObjectName(QStringLiteral("c1158"));
    schematic_->setObjectName(QStringLiteral("c1088"));
    clock_->setFixedSize(150, 150);
    schematic_->setFixedWidth(170);

    auto* columns = new QHBoxLayout;
    columns->addWidget(inputs_box, 3);
    columns->addWidget(schematic_);
    columns->addWidget(help_, 2);
    columns->addWidget(profiles_, 4);
    profiles_->hide();
    // The page's graphs keep their settings when the program ends with the panel shown.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible())
            profiles_->StoreSettings();
    });
    // The station's quality findings beside its results.
    findings_->setObjectName(QStringLiteral("StationFindings"));
    findings_->setWordWrap(true);
    findings_->setTextFormat(Qt::RichText);
    findings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    findings_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    findings_area_ = new FindingsArea(findings_, 7, this);
    more_findings_->setObjectName(QStringLiteral("StationMoreFindings"));
    more_findings_->setWordWrap(true);
    auto* right = new QVBoxLayout;
    right->addWidget(results_);
    right->addWidget(findings_area_);
    right->addWidget(more_findings_);
    right->addWidget(clock_, 0, Qt::AlignHCenter);
    right->addStretch(1);
    columns->addLayout(right, 3);

    auto* browse = new QHBoxLayout;
    browse->addWidget(previous_);
    browse->addWidget(next_);
    browse->addStretch(1);
    browse->addWidget(save_);
    browse->addWidget(discard_);
    browse->addWidget(delete_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stop_);
    buttons->addWidget(end_section_);
    buttons->addStretch(1);
    buttons->addWidget(enter_);
    buttons->addWidget(escape_);
    enter_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(title_);
    layout->addLayout(columns);
    layout->addLayout(browse);
    layout->addLayout(buttons);

    StationPanelModel& model = app_.StationPanel();
    connect(enter_, &QPushButton::clicked, this, &StationPanelWidget::enterRequested);
    connect(escape_, &QPushButton::clicked, this, &StationPanelWidget::escapeRequested);
    connect(stop_, &QPushButton::clicked, this,
            [this, &model] { runner_.Act([&] { model.Stop(); }); });
    connect(end_section_, &QPushButton::clicked, this,
            [this, &model] { runner_.Act([&] { model.EndSection(); }); });
    connect(delete_, &QPushButton::clicked, this,
            [this, &model] { runner_.Act([&] { model.Delete(); }); });
    connect(save_, &QPushButton::clicked, this,
            [this, &model] { runner_.Act([&] { model.SaveChanges(); }); });
    connect(discard_, &QPushButton::clicked, this, [this, &model] {
        runner_.Act([&] { model.DiscardChanges(); });
        // The stored values back in the inputs, and the buttons as they stand after a refresh.
        Refresh();
        FocusFirst();
    });
    connect(previous_, &QPushButton::clicked, this, [this] { runner_.Run("PreviousStation"); });
    connect(next_, &QPushButton::clicked, this, [this] { runner_.Run("NextStation"); });
}

void StationPanelWidget::Refresh() {
    StationPanelModel& model = app_.StationPanel();
    model.Show();
    const StationPanelInputs& in = model.Inputs();
    loading_ = true;
    Show(location_.edit, in.location, location_.decimals);
    Show(user_depth_.edit, in.userWaterDepth, user_depth_.decimals);
    Show(gauge_.edit, in.gaugeHeight, gauge_.decimals);
    Show(aux_gauge_.edit, in.auxGaugeHeight, aux_gauge_.decimals);
    Show(corr_factor_.edit, in.velCorrFactor, corr_factor_.decimals);
    Show(transducer_.edit, in.transducerDepth, transducer_.decimals);
    surface_->setCurrentIndex(in.surface);
    Show(ice_thickness_.edit, in.iceThickness, ice_thickness_.decimals);
    Show(ice_depth_.edit, in.iceDepth, ice_depth_.decimals);
    Show(slush_depth_.edit, in.slushDepth, slush_depth_.decimals);
    loading_ = false;
    ShowView();
    ShowProgress(app_.Window().Progress());
    UpdateDrawing(0);
}

void StationPanelWidget::FocusFirst() {
    QLineEdit* edit = location_.edit;
    // A disabled editor cannot take the focus, so the general topic is shown instead, and only
    // when the help is still empty, which keeps a topic already on display.
    if (!edit->isEnabled()) {
        // isVisibleTo asks whether the help would show together with this panel. It also holds
        // before the window is on screen, when isVisible would still be false.
        if (help_->isVisibleTo(this) && help_->Topic().isEmpty())
            help_->ShowTopic(QStringLiteral("StationSettings"));
        return;
    }
    edit->setFocus();
    edit->selectAll();
    // Also when the window is not active and no focus change is reported.
    if (help_->isVisibleTo(this))
        help_->ShowTopic(QStringLiteral("StationLocation"));
}

void StationPanelWidget::ShowProgress(double progress) {
    clock_->SetProgress(progress);
}

void StationPanelWidget::CollectionStarted() {
    clock_->SetProgress(0.0);
    // The pulse starts only if the schematic is really on screen at this moment, while
    // CollectionStopped stops it in either case.
    if (schematic_->isVisible())
        schematic_->StartPulse();
}

void StationPanelWidget::CollectionStopped() {
    schematic_->StopPulse();
}

// Draws from the surface box itself, so the picture follows the choice on screen, and asks the
// model only whether the selected station is an edge.
void StationPanelWidget::UpdateDrawing(int dimension) {
    schematic_->UpdateDrawing(surface_->currentIndex(), dimension,
                              !app_.StationPanel().SelectedIsEdge());
}

bool StationPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // The dimension that the input left holds; others clear the arrow.
        int dimension = 0;
        if (watched == user_depth_.edit)
            dimension = 1;
        else if (watched == ice_depth_.edit)
            dimension = 2;
        else if (watched == ice_thickness_.edit)
            dimension = 3;
        else if (watched == slush_depth_.edit)
            dimension = 4;
        else if (watched == transducer_.edit)
            dimension = 5;
        UpdateDrawing(dimension);
    }
    // The event is only observed: the base class result lets it go on to the editor, which still
    // has to handle losing the focus.
    return QWidget::eventFilter(watched, event);
}

void StationPanelWidget::ShowView() {
    const StationPanelView& v = app_.StationPanel().View();
    header_->setText(Q(v.header));
    title_->setText(Q(v.titleLine));
    location_.label->setText(Q(v.locationLabel));
    user_depth_.label->setText(Q(v.userDepthLabel));
    gauge_.label->setText(Q(v.gaugeLabel));
    aux_gauge_.label->setText(Q(v.auxGaugeLabel));
    transducer_.label->setText(Q(v.transducerLabel));
    ice_thickness_.label->setText(Q(v.iceThicknessLabel));
    ice_depth_.label->setText(Q(v.iceDepthLabel));
    slush_depth_.label->setText(Q(v.slushDepthLabel));
    for (const Input* input : {&location_, &user_depth_, &gauge_, &aux_gauge_, &corr_factor_,
                               &transducer_, &ice_thickness_, &ice_depth_, &slush_depth_}) {
        input->edit->setEnabled(v.inputsEnabled);
    }
    surface_->setEnabled(v.inputsEnabled);
    transducer_.edit->setEnabled(v.inputsEnabled && v.transducerEnabled);
    for (const Input* input : {&ice_thickness_, &ice_depth_}) {
        input->label->setVisible(v.iceRowsVisible);
        input->edit->setVisible(v.iceRowsVisible);
    }
    slush_depth_.label->setVisible(v.slushRowVisible);
    slush_depth_.edit->setVisible(v.slushRowVisible);

    results_->setVisible(v.resultsVisible);
    mean_speed_label_->setText(Q(v.meanSpeedLabel));
    depth_label_->setText(Q(v.depthLabel));
    discharge_label_->setText(Q(v.dischargeLabel));
    total_label_->setText(Q(v.totalLabel));
    percent_label_->setText(Q(v.percentLabel));
    mean_speed_->setText(Q(v.meanSpeed));
    depth_->setText(Q(v.depth));
    discharge_->setText(Q(v.discharge));
    total_->setText(Q(v.total));
    percent_->setText(Q(v.percent));
    voltage_->setText(Q(v.voltage));
    refused_->setText(Q(v.refused));
    refused_->setVisible(!v.refused.empty());
    findings_->setText(FindingsHtml(v.findings, v.findingsListed));
    // Every finding in the tip, also those the panel has no room to list.
    const QString all = FindingsHtml(v.findings, v.findings.size());
    for (QWidget* w : {static_cast<QWidget*>(findings_), static_cast<QWidget*>(more_findings_)})
        w->setToolTip(all);
    findings_area_->setVisible(!v.findings.empty());
    more_findings_->setText(Q(v.moreFindings));
    more_findings_->setVisible(!v.moreFindings.empty());
    clock_->setVisible(v.stopVisible);
    profiles_->setVisible(v.profileGraphsVisible);
    help_->setVisible(app_.ShowHelp() && !v.profileGraphsVisible);

    enter_->setText(Q(v.enterText));
    escape_->setText(Q(v.escapeText));
    enter_->setVisible(v.enterVisible);
    escape_->setVisible(v.escapeVisible);
    stop_->setVisible(v.stopVisible);
    end_section_->setVisible(v.endSectionVisible);
    delete_->setText(Q(v.deleteText));
    delete_->setVisible(v.deleteVisible);
    previous_->setEnabled(v.previousEnabled);
    next_->setEnabled(v.nextEnabled);
    save_->setVisible(v.saveChangesVisible);
    discard_->setVisible(v.saveChangesVisible);
}

// Copies the whole page into the model on any edit, whichever control sent it, so the slot need
// not know the sender.
void StationPanelWidget::InputEdited() {
    if (loading_)
        return;
    // in refers to the model's own inputs, so the assignments below change the model directly.
    StationPanelInputs& in = app_.StationPanel().Inputs();
    in.location = Read(location_.edit);
    in.userWaterDepth = Read(user_depth_.edit);
    in.gaugeHeight = Read(gauge_.edit);
    in.auxGaugeHeight = Read(aux_gauge_.edit);
    in.velCorrFactor = Read(corr_factor_.edit);
    in.transducerDepth = Read(transducer_.edit);
    in.surface = surface_->currentIndex();
    in.iceThickness = Read(ice_thickness_.edit);
    in.iceDepth = Read(ice_depth_.edit);
    in.slushDepth = Read(slush_depth_.edit);
    // The model is told only after all ten values are in place, and ShowView comes last so that it
    // shows the view as it stands after the change.
    app_.StationPanel().InputChanged();
    ShowView();
}

}  // namespace tarvik::ui
