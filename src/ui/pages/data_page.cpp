#include "ui/pages/data_page.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/application.h"
#include "export/data_page_summary.h"
#include "graphs/view/graph_window.h"

namespace tarvik::ui {

namespace {

// Must equal the size of the graphs_ array in the class, which is indexed up to this count, and
// the number of default names below.
constexpr int kGraphCount = 3;
constexpr int kSummaryWidth = 290;
const char* const kLeftDefaults[kGraphCount] = {"PercentDischarge", "MeanPrfSpeed", "WaterDepth"};

// The path of one graph's settings node; n = 1 gives Views, Data, Graphs, TimeSeries, 1. Reading
// and storing both use it, so a stored choice is found again at the next start.
std::vector<std::string> GraphPath(int n) {
    return {"Views", "Data", "Graphs", "TimeSeries", std::to_string(n)};
}

// The settings handed to the reader as defaults. The graphs differ only in their left parameter,
// and n must lie in 0 to 2 because it indexes the table of names.
graphs::GraphSettings Defaults(int n) {
    graphs::GraphSettings s;
    s.kind = graphs::kGraphBursts;
    s.left = kLeftDefaults[n];
    s.right = std::string(graphs::kNoParameter);
    s.bottom = "ProfileLocation";
    s.legendPosition = 4;
    s.colors = graphs::PlainGraphColors();
    return s;
}

}  // namespace

DataPage::DataPage(Application& app, QWidget* parent) : Page(parent), app_(app) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* graphArea = new QWidget(this);
    auto* stack = new QVBoxLayout(graphArea);
    stack->setContentsMargins(3, 3, 3, 3);
    stack->setSpacing(3);
    for (int n = 0; n < kGraphCount; ++n) {
        auto* g = new graphs::GraphWindow(
            app_.Data(),
            [this](int id, int field, int table, const GraphSubject& graph) {
                return app_.RunOperatorDialog(id, field, table, graph);
            },
            graphArea);
        g->setObjectName(QStringLiteral("graph%1").arg(n));
        g->SetFindingsSource([this] { return app_.ShownFindings(); });
        g->SetMargins(graphs::Margins{50, 10, 50, 30});
        // Whether a profile graph draws the extrapolated profile (the extrapolation dialog's).
        g->Model().SetExtrapolationNode(
            app_.Settings()->CreateNode("Display")->CreateNode("Profile Extrapolation"));
        const graphs::GraphSettings s =
            graphs::ReadGraphSettingsAt(*app_.Settings(), GraphPath(n), Defaults(n));
        g->SetColors(s.colors);
        g->SetDrawType(s.kind);
        g->SetBottomParam("StationNumber");
        g->SetLeftParam(s.left);
        g->SetRightParam(s.right);
        g->SetBottomParam(s.bottom);
        g->SetLegendPosition(s.legendPosition);
        stack->addWidget(g, 1);
        graphs_[static_cast<std::size_t>(n)] = g;
    }
    layout->addWidget(graphArea, 1);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("c207"));
    column->setFixedWidth(kSummaryWidth);
    BuildSummary(column);
    layout->addWidget(column);
    // The program saves its settings when the event loop ends, before the window is destroyed.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &DataPage::StoreGraphSettings);
}

// The graphs are child widgets, deleted by the base class after this body, so they can still be
// asked for their settings here. The application must outlive the page, since its settings are
// written to.
DataPage::~DataPage() {
    StoreGraphSettings();
}

void DataPage::StoreGraphSettings() {
    for (int n = 0; n < kGraphCount; ++n) {
        CollectionPtr node = app_.Settings();
        // Each step goes one level down by name, so after the loop the node is the graph's own and
        // not the settings root.
        for (const std::string& name : GraphPath(n))
            node = node->CreateNode(name);
        graphs_[static_cast<std::size_t>(n)]->SaveSettings(*node);
    }
}

void DataPage::BuildSummary(QWidget* column) {
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    int row = 0;
    int header = 211;
    for (const SummarySection& section : DataPageSummary(app_.Data(), app_.StationNoun())) {
        auto* h = new QLabel(QString::fromStdString(section.header), column);
        h->setObjectName(QStringLiteral("c%1").arg(header++));
        h->setStyleSheet(QStringLiteral(
            "QLabel { background: rgb(100, 149, 237); color: white; font-weight: bold;"
            " padding: 2px 4px; }"));
        grid->addWidget(h, row++, 0, 1, 2);
        for (const SummaryRow& r : section.rows) {
            RowWidgets w;
            w.label = new QLabel(QString::fromStdString(r.label), column);
            w.value = new QLabel(QString::fromStdString(r.value), column);
            // Site names and the other texts are typed by the crew: shown as typed, never
            // read as markup.
            w.label->setTextFormat(Qt::PlainText);
            w.value->setTextFormat(Qt::PlainText);
            w.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            w.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            w.label->setObjectName(QString::fromStdString(r.key + "Label"));
            w.value->setObjectName(QString::fromStdString(r.key));
            grid->addWidget(w.label, row, 0);
            grid->addWidget(w.value, row++, 1);
            rows_[r.key] = w;
        }
    }
    grid->setRowStretch(row, 1);
}

void DataPage::UpdateRows() {
    for (const SummarySection& section : DataPageSummary(app_.Data(), app_.StationNoun())) {
        for (const SummaryRow& r : section.rows) {
            const auto it = rows_.find(r.key);
            // Rows are created only in BuildSummary, so a key that first turns up later is
            // skipped. Section headers keep their first text.
            if (it == rows_.end())
                continue;
            const QString label = QString::fromStdString(r.label);
            const QString value = QString::fromStdString(r.value);
            // Labels are compared as well as values, since the summary is built with the current
            // station noun and its wording can change.
            if (it->second.label->text() != label)
                it->second.label->setText(label);
            if (it->second.value->text() != value)
                it->second.value->setText(value);
        }
    }
}

void DataPage::Refresh() {
    // The graphs follow the data document's events themselves, and draw when first shown.
    UpdateRows();
}

void DataPage::DataChanged(int code) {
    // A station or stage change leaves the summary as it is; other codes recompute it, whether or
    // not the page is visible.
    if (code != kEventStationOrStage)
        UpdateRows();
}

QString DataPage::RowLabel(const std::string& key) const {
    const auto it = rows_.find(key);
    return it == rows_.end() ? QString() : it->second.label->text();
}

QString DataPage::RowValue(const std::string& key) const {
    const auto it = rows_.find(key);
    return it == rows_.end() ? QString() : it->second.value->text();
}

}  // namespace tarvik::ui
