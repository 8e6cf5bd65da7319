#include "ui/panels/information_panel_widget.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

#include "app/application.h"
#include "processing/orv_processed_data.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/image_view_widget.h"
#include "ui/panels/number_tip.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The label with its access key: the first `letter` of the text underlined.
QString WithAccessKey(const QString& text, QChar letter) {
    QString out = text;
    const qsizetype at = out.indexOf(letter);
    if (at >= 0)
        out.insert(at, QLatin1Char('&'));
    return out;
}

// Setting a text clears the selection even when the text stays: a value shown again keeps the
// selection that lets the next key replace it.
void Show(QLineEdit* edit, const std::string& value) {
    const QString text = QString::fromStdString(value);
    if (edit->text() != text)
        edit->setText(text);
}

// Returns the box and sets form to its new layout, so a caller must not add rows before this call.
// The title is trimmed: "   Site Information" becomes "Site Information".
QGroupBox* Section(const QString& title, QFormLayout*& form, QWidget* parent) {
    auto* box = new QGroupBox(title.trimmed(), parent);
    form = new QFormLayout(box);
    return box;
}

}  // namespace

InformationPanelWidget::InformationPanelWidget(Application& app, CommandRunner& runner,
                                               QWidget* parent)
    : QWidget(parent),
      app_(app),
      runner_(runner),
      site_name_(new QLineEdit(this)),
      site_number_(new QLineEdit(this)),
      site_location_(new QLineEdit(this)),
      party_(new QLineEdit(this)),
      boat_(new QLineEdit(this)),
      weather_(new QLineEdit(this)),
      number_(new QLineEdit(this)),
      start_edge_(new QComboBox(this)),
      rated_label_(new QLabel(this)),
      rated_(new QLineEdit(this)),
      azimuth_(new QLineEdit(this)),
      get_azimuth_(new QPushButton(QStringLiteral("&Get Azimuth"), this)),
      quality_(new QComboBox(this)),
      level_start_label_(new QLabel(this)),
      level_end_label_(new QLabel(this)),
      comments_(new QPlainTextEdit(this)),
      left_(new QPushButton(this)),
      right_(new QPushButton(this)),
      load_image_(new QPushButton(QStringLiteral("Load &Image"), this)),
      help_(new HelpPanelWidget(app.Folders().help, this,
                                [&app] { return app.System().IsMetric(); })),
      photo_(new ImageViewWidget(this)) {
    start_edge_->addItems({QStringLiteral("      LEW"), QStringLiteral("      REW")});
    quality_->addItems({QStringLiteral("    --"), QStringLiteral("   Poor"),
                        QStringLiteral("   Fair"), QStringLiteral("   Good"),
                        QStringLiteral(" Excellent")});
    // Names for automation and tests.
    site_name_->setObjectName(QStringLiteral("SiteName"));
    site_number_->setObjectName(QStringLiteral("SiteNumber"));
    site_location_->setObjectName(QStringLiteral("SiteLocation"));
    party_->setObjectName(QStringLiteral("MeasurementParty"));
    boat_->setObjectName(QStringLiteral("MeasurementBoat"));
    weather_->setObjectName(QStringLiteral("MeasurementWeather"));
    number_->setObjectName(QStringLiteral("MeasurementNumber"));
    start_edge_->setObjectName(QStringLiteral("StartEdge"));
    rated_->setObjectName(QStringLiteral("RatedDischarge"));
    azimuth_->setObjectName(QStringLiteral("TransectAzimuth"));
    quality_->setObjectName(QStringLiteral("MeasurementQuality"));
    comments_->setObjectName(QStringLiteral("SiteComments"));
    comments_->setTabChangesFocus(true);
    comments_->setMaximumHeight(90);

    QFormLayout* site = nullptr;
    QFormLayout* general = nullptr;
    QFormLayout* weather = nullptr;
    auto* columns = new QHBoxLayout;
    auto* left_column = new QVBoxLayout;
    auto* right_column = new QVBoxLayout;
    left_column->addWidget(Section(QStringLiteral("   Site Information"), site, this));
    site->addRow(QStringLiteral("&Site Name"), site_name_);
    site->addRow(QStringLiteral("Site N&umber"), site_number_);
    site->addRow(QStringLiteral("Measurement &Location"), site_location_);
    left_column->addWidget(Section(QStringLiteral("   &Weather/Wind Information"), weather, this));
    weather->addRow(weather_);
    auto* comments_box = new QGroupBox(QStringLiteral("&Comments"), this);
    auto* comments_layout = new QVBoxLayout(comments_box);
    comments_layout->addWidget(comments_);
    left_column->addWidget(comments_box);

    right_column->addWidget(
        Section(QStringLiteral("   General Measurement Information"), general, this));
    general->addRow(QStringLiteral("Measurement &Party"), party_);
    general->addRow(QStringLiteral("&Boat/Motor/Platform"), boat_);
    general->addRow(QStringLiteral("M&easurement #"), number_);
    general->addRow(QStringLiteral("S&tart Edge"), start_edge_);
    rated_label_->setBuddy(rated_);
    general->addRow(rated_label_, rated_);
    auto* azimuth_row = new QHBoxLayout;
    azimuth_row->addWidget(azimuth_);
    azimuth_row->addWidget(get_azimuth_);
    auto* azimuth_label = new QLabel(QStringLiteral("&Azimuth (deg)"), this);
    azimuth_label->setBuddy(azimuth_);
    general->addRow(azimuth_label, azimuth_row);
    general->addRow(QStringLiteral("Measurement &Quality"), quality_);
    auto* level_start = new QLineEdit(this);
    auto* level_end = new QLineEdit(this);
    level_start->setEnabled(false);
    level_end->setEnabled(false);
    level_start_label_->setBuddy(level_start);
    level_end_label_->setBuddy(level_end);
    general->addRow(level_start_label_, level_start);
    general->addRow(level_end_label_, level_end);
    // The entry columns keep their natural width; the help panel takes what the photo column
    // leaves (see resizeEvent).
    entry_ = new QWidget(this);
    auto* entry_layout = new QHBoxLayout(entry_);
    entry_layout->setContentsMargins(0, 0, 0, 0);
    entry_layout->addLayout(left_column);
    entry_layout->addLayout(right_column);
    entry_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    columns->addWidget(entry_);
    columns->addWidget(help_, 1);
    load_image_->setObjectName(QStringLiteral("c221"));
    photo_box_ = new QGroupBox(QStringLiteral("Site Photo"), this);
    photo_box_->setObjectName(QStringLiteral("SitePhotoColumn"));
    entry_->setObjectName(QStringLiteral("c1157"));
    auto* photo_layout = new QVBoxLayout(photo_box_);
    photo_layout->addWidget(photo_, 1);
    photo_layout->addWidget(load_image_);
    columns->addWidget(photo_box_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(left_);
    buttons->addWidget(right_);
    left_->setDefault(true);

    // The measurement's findings before it ends and when it is reviewed; choosing one selects
    // its station.
    findings_box_ = new QGroupBox(this);
    findings_box_->setObjectName(QStringLiteral("QualityFindingsBox"));
    findings_ = new QTreeWidget(findings_box_);
    findings_->setObjectName(QStringLiteral("QualityFindings"));
    findings_->setRootIsDecorated(false);
    findings_->setUniformRowHeights(true);
    findings_->setHeaderLabels(
        {QStringLiteral("Level"), QStringLiteral("Location"), QStringLiteral("Finding")});
    findings_->setColumnWidth(0, 80);
    findings_->setColumnWidth(1, 90);
    findings_->setMinimumHeight(90);
    // A profile damaged on the line is left out of its station from its finding.
    profile_action_ = new QPushButton(findings_box_);
    profile_action_->setObjectName(QStringLiteral("ProfileAction"));
    auto* findings_layout = new QVBoxLayout(findings_box_);
    findings_layout->setContentsMargins(4, 4, 4, 4);
    findings_layout->addWidget(findings_);
    auto* finding_buttons = new QHBoxLayout;
    finding_buttons->addStretch(1);
    finding_buttons->addWidget(profile_action_);
    findings_layout->addLayout(finding_buttons);
    connect(profile_action_, &QPushButton::clicked, this, [this] {
        runner_.Act([this] { app_.Information().ToggleChosenProfile(); });
        ShowFindings();
    });
    connect(findings_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (loading_ || item == nullptr)
            return;
        const int row = findings_->indexOfTopLevelItem(item);
        runner_.Act([this, row] { app_.Information().SelectFinding(row); });
        ShowProfileAction();
    });

    // Tab goes down the left column, then down the right one, as the form reads on the screen.
    QWidget* previous = site_name_;
    for (QWidget* next : std::initializer_list<QWidget*>{
             site_number_, site_location_, weather_, comments_, party_, boat_, number_, start_edge_,
             rated_, azimuth_, get_azimuth_, quality_, level_start, level_end, findings_,
             profile_action_, left_, right_, load_image_}) {
        setTabOrder(previous, next);
        previous = next;
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(findings_box_, 1);
    layout->addLayout(buttons);

    for (QLineEdit* edit : {site_name_, site_number_, site_location_, party_, boat_, weather_,
                            number_, rated_, azimuth_}) {
        connect(edit, &QLineEdit::textEdited, this, &InformationPanelWidget::Edited);
    }
    connect(comments_, &QPlainTextEdit::textChanged, this, &InformationPanelWidget::Edited);
    connect(start_edge_, &QComboBox::activated, this, &InformationPanelWidget::Edited);
    connect(quality_, &QComboBox::activated, this, &InformationPanelWidget::Edited);
    connect(left_, &QPushButton::clicked, this,
            [this] { runner_.Act([this] { app_.ResultsEnter(); }); });
    connect(right_, &QPushButton::clicked, this,
            [this] { runner_.Act([this] { app_.ResultsEscape(); }); });
    connect(get_azimuth_, &QPushButton::clicked, this, [this] {
        // The model holds what is typed; the compass's mean, when it gave one, replaces the
        // azimuth there, and the box shows it.
        Edited();
        runner_.Run("ShowAzimuthDialog");
        const QString azimuth = Q(app_.Information().Values().azimuth);
        if (azimuth_->text() != azimuth) {
            azimuth_->setText(azimuth);
            // The crew reads the new azimuth where the keys now are.
            azimuth_->setFocus();
            azimuth_->selectAll();
        }
    });
    connect(load_image_, &QPushButton::clicked, this, &InformationPanelWidget::ChooseImage);

    new NumberTip({rated_, azimuth_}, NumberKind::Decimal, this);
    new NumberTip({number_}, NumberKind::MeasurementNumber, this);
    help_->Follow(this,
                  {{comments_, QStringLiteral("Comments")},
                   {start_edge_, QStringLiteral("StartEdge")},
                   {quality_, QStringLiteral("MeasurementQuality")},
                   {azimuth_, QStringLiteral("Azimuth")},
                   {rated_, QStringLiteral("DischargeRating")},
                   {level_start, QStringLiteral("WaterLevel-Start")},
                   {level_end, QStringLiteral("WaterLevel-End")},
                   {number_, QStringLiteral("MeasurementNumber")},
                   {site_name_, QStringLiteral("SiteName")},
                   {site_location_, QStringLiteral("MeasurementLocation")},
                   {party_, QStringLiteral("MeasurementParty")},
                   {site_number_, QStringLiteral("SiteNumber")},
                   {boat_, QStringLiteral("Boat-Motor-Platform")},
                   {weather_, QStringLiteral("Weather-Wind")}},
                  QStringLiteral("MeasurementSettings"));
}

void InformationPanelWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The photo column: a quarter of what lies right of the entry columns (less 200 pixels)
    // when that is wide, 100 pixels when narrow, none when there is no room at all.
    const int f = width() - entry_->sizeHint().width() - 200;
    // With a 600-pixel entry part, a width of 1400 gives f = 600 and a 150-pixel column; 1000
    // gives f = 200 and 100 pixels; 900 gives f = 100, which hides it. At f = 400 both branches
    // give 100, so the width does not jump.
    photo_box_->setFixedWidth(f > 400 ? f / 4 : 100);
    photo_box_->setVisible(f > 100);
}

void InformationPanelWidget::ChooseImage() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Select Image File"), QString(),
                                     QStringLiteral("Images (*.jpg *.jpeg *.png);;All Files (*)"));
    if (!path.isEmpty())
        LoadImageFile(path);
}

bool InformationPanelWidget::LoadImageFile(const QString& path) {
    QImageReader reader(path);
    // Applies the orientation stored with the picture, so the pixels encoded below are already
    // turned.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    QByteArray jpeg;
    if (!image.isNull()) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Whatever format was read, the stored bytes are JPEG, because ShowSitePhoto decodes them
        // as JPEG.
        image.save(&buffer, "JPEG", 90);
    }
    // SetImage comes last in the test, so an unreadable file or a failed encoding leaves the photo
    // on display untouched, and nothing has been stored yet.
    if (image.isNull() || jpeg.isEmpty() || !photo_->SetImage(image)) {
        QMessageBox::warning(this, QStringLiteral("Invalid image file"),
                             QStringLiteral("Please select a valid image file."));
        return false;
    }
    app_.Data().AddPhoto("Site", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    if (!app_.IsConnected())
        app_.Data().SetChanged(true);
    return true;
}

void InformationPanelWidget::ShowSitePhoto() {
    // A photo loaded again is appended under the same name and replaces the earlier one when
    // the file is saved, so the latest is the one to show.
    const auto& photos = app_.Data().Photos();
    // Searching from the back finds the newest entry: with Site photos at positions 0 and 2, the
    // one at 2 is shown.
    const auto it = std::find_if(photos.rbegin(), photos.rend(),
                                 [](const tarvik::Photo& p) { return p.name == "Site"; });
    // Stays null when there is no photo or the bytes do not decode, and a null image clears the
    // view.
    QImage image;
    if (it != photos.rend()) {
        image.loadFromData(it->image.data(), static_cast<int>(it->image.size()), "JPEG");
    }
    photo_->SetImage(image);
}

void InformationPanelWidget::Refresh() {
    InformationPanelModel& model = app_.Information();
    model.Fill();
    const InformationValues& v = model.Values();
    loading_ = true;
    Show(site_name_, v.siteName);
    Show(site_number_, v.siteNumber);
    Show(site_location_, v.siteLocation);
    Show(party_, v.party);
    Show(boat_, v.boat);
    Show(weather_, v.weather);
    Show(number_, v.measurementNumber);
    start_edge_->setCurrentIndex(v.startEdge);
    Show(rated_, v.ratedDischarge);
    Show(azimuth_, v.azimuth);
    quality_->setCurrentIndex(v.quality);
    if (comments_->toPlainText() != Q(v.comments))
        comments_->setPlainText(Q(v.comments));
    ShowFindings();
    loading_ = false;
    ShowView();
    ShowSitePhoto();
}

void InformationPanelWidget::ShowFindings() {
    const InformationView& view = app_.Information().View();
    findings_box_->setVisible(view.findingsVisible);
    findings_box_->setTitle(Q(view.findingsTitle));
    // Kept as it is while the list is the same, so that the row chosen stays current.
    if (findings_->topLevelItemCount() == static_cast<int>(view.findings.size())) {
        bool same = true;
        for (int i = 0; same && i < findings_->topLevelItemCount(); ++i) {
            const InformationFinding& f = view.findings[static_cast<std::size_t>(i)];
            same = findings_->topLevelItem(i)->text(2) == Q(f.message) &&
                   findings_->topLevelItem(i)->text(1) == Q(f.location);
        }
        if (same) {
            ShowProfileAction();
            return;
        }
    }
    findings_->clear();
    for (const InformationFinding& f : view.findings) {
        auto* item = new QTreeWidgetItem(findings_, {Q(f.level), Q(f.location), Q(f.message)});
        item->setToolTip(2, Q(f.message));
        if (f.alert) {
            for (int c = 0; c < 3; ++c)
                item->setForeground(c, QColor(200, 0, 0));
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
    }
    ShowProfileAction();
}

void InformationPanelWidget::ShowProfileAction() {
    const InformationView& view = app_.Information().View();
    // Both texts carry the access key O.
    profile_action_->setText(view.profileActionText == "Put Profile Back"
                                 ? QStringLiteral("Put Pr&ofile Back")
                                 : QStringLiteral("Leave Profile &Out"));
    profile_action_->setEnabled(view.profileActionEnabled);
    if (view.chosenRow >= 0 && view.chosenRow < findings_->topLevelItemCount() &&
        findings_->currentItem() != findings_->topLevelItem(view.chosenRow)) {
        const bool was = loading_;
        loading_ = true;
        findings_->setCurrentItem(findings_->topLevelItem(view.chosenRow));
        loading_ = was;
    }
}

void InformationPanelWidget::FocusFirst() {
    site_name_->setFocus();
    // With the text selected, the first key typed replaces the old name.
    site_name_->selectAll();
    // Also when the window is not active and no focus change is reported.
    if (help_->isVisibleTo(this))
        help_->ShowTopic(QStringLiteral("SiteName"));
}

void InformationPanelWidget::ShowView() {
    const InformationView& view = app_.Information().View();
    rated_label_->setText(WithAccessKey(Q(view.ratedDischargeLabel), QLatin1Char('R')));
    level_start_label_->setText(Q(view.waterLevelStartLabel));
    level_end_label_->setText(Q(view.waterLevelEndLabel));
    left_->setText(Q(view.leftText));
    right_->setText(Q(view.rightText));
    left_->setVisible(view.buttonsVisible);
    right_->setVisible(view.buttonsVisible);
    get_azimuth_->setVisible(view.getAzimuthVisible);
    quality_->setEnabled(view.qualityEnabled);
    help_->setVisible(app_.ShowHelp());
}

// Copies the whole form rather than the control that changed, so one slot serves every input.
// Values() gives a reference, so these assignments change the model directly; its own Edited call
// comes after them to work on the complete set, and ShowView then picks up the result.
void InformationPanelWidget::Edited() {
    if (loading_)
        return;
    InformationValues& v = app_.Information().Values();
    v.siteName = site_name_->text().toStdString();
    v.siteNumber = site_number_->text().toStdString();
    v.siteLocation = site_location_->text().toStdString();
    v.party = party_->text().toStdString();
    v.boat = boat_->text().toStdString();
    v.weather = weather_->text().toStdString();
    v.measurementNumber = number_->text().toStdString();
    v.startEdge = start_edge_->currentIndex();
    v.ratedDischarge = rated_->text().toStdString();
    v.azimuth = azimuth_->text().toStdString();
    v.quality = quality_->currentIndex();
    v.comments = comments_->toPlainText().toStdString();
    app_.Information().Edited();
    ShowView();
}

}  // namespace tarvik::ui
