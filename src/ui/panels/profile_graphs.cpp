#include "ui/panels/profile_graphs.h"

#include <QHBoxLayout>
#include <string>
#include <vector>

#include "app/application.h"
#include "graphs/view/graph_window.h"

namespace tarvik::ui {
namespace {

// Read at creation and written back at close, so a change made on a graph survives a restart.
std::vector<std::string> GraphPath(int n) {
    return {"Views", "Data", "Graphs", "Profile", std::to_string(n)};
}

graphs::GraphSettings Defaults(int n) {
    graphs::GraphSettings s;
    s.kind = graphs::kGraphProfilesAndBurst;
    s.left = "CellLocation";
    s.right = std::string(graphs::kNoParameter);
    s.bottom = n == 0 ? "Amplitude" : "CorrectedSpeed";
    s.legendPosition = 4;
    s.colors = graphs::PlainGraphColors();
    return s;
}

}  // namespace

ProfileGraphs::ProfileGraphs(Application& app, QWidget* parent) : QWidget(parent), app_(app) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int n = 0; n < 2; ++n) {
        auto* g = new graphs::GraphWindow(
            app_.Data(),
            [this](int id, int field, int table, const GraphSubject& graph) {
                return app_.RunOperatorDialog(id, field, table, graph);
            },
            this);
        g->setObjectName(QStringLiteral("profile%1").arg(n));
        g->SetMargins(graphs::Margins{50, 10, 10, 30});
        // Whether a profile graph draws the extrapolated profile (the extrapolation dialog's).
        g->Model().SetExtrapolationNode(
            app_.Settings()->CreateNode("Display")->CreateNode("Profile Extrapolation"));
        const graphs::GraphSettings s =
            graphs::ReadGraphSettingsAt(*app_.Settings(), GraphPath(n), Defaults(n));
        g->SetColors(s.colors);
        g->SetDrawType(s.kind);
        g->SetLeftParam(s.left);
        g->SetRightParam(std::string(graphs::kNoParameter));
        g->SetBottomParam(s.bottom);
        g->SetLegendPosition(s.legendPosition);
        layout->addWidget(g, 1);
        graphs_[static_cast<std::size_t>(n)] = g;
    }
    setMinimumHeight(220);
}

void ProfileGraphs::StoreSettings() {
    for (int n = 0; n < 2; ++n) {
        CollectionPtr node = app_.Settings();
        for (const std::string& name : GraphPath(n))
            node = node->CreateNode(name);
        graphs_[static_cast<std::size_t>(n)]->SaveSettings(*node);
    }
}

}  // namespace tarvik::ui
