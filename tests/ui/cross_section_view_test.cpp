#include "graphs/view/cross_section_view.h"

#include <gtest/gtest.h>

#include <QTest>

#include "fields/field.h"
#include "processing/orv_processed_data.h"
#include "processing/sample_data_event.h"

namespace tarvik::graphs {
namespace {

// Five stations over 40 m with shares below, at and above the levels (1 % and 10 %).
struct Section {
    Section() {
        data.BuildFieldTables(0, 4, 3, 0);
        data.EnsureStationRows(5, 4);
        const double loc[] = {0, 10, 20, 30, 40}, start[] = {0, 5, 15, 25, 35},
                     end[] = {5, 15, 25, 35, 40}, depth[] = {0, 1, 2, 1.5, 0},
                     share[] = {0, 0.5, 1.0, 10.0, 0};
        for (std::size_t i = 0; i < 5; ++i) {
            data.StationColumn("ProfileLocation")->Set(i, loc[i]);
            data.StationColumn("ProfileStart")->Set(i, start[i]);
            data.StationColumn("ProfileEnd")->Set(i, end[i]);
            data.StationColumn("WaterDepth")->Set(i, depth[i]);
            data.StationColumn("PercentDischarge")->Set(i, share[i]);
            data.StationColumn("IsEdge")->Set(i, i == 0 || i == 4 ? 1.0 : 0.0);
        }
        // The shares as stored: of a rated discharge.
        data.SettingsTree()
            ->CreateNode("SiteInformation")
            ->SetItem("RatedDischargeInM3", Variant(100.0));
        CField* f = data.ProfileFields().Find("PercentDischarge");
        f->Settings()->SetItem("WarningLevel", Variant(1.0));
        f->Settings()->SetItem("AlertLevel", Variant(10.0));
        data.SetSelectedStation(0);
        view.resize(800, 300);
        view.Redraw(true);
        cookie = data.Events().Advise([this](int code, std::int32_t, std::int32_t) {
            events.push_back(code);
            return 0;
        });
    }
    ~Section() { data.Events().Unadvise(cookie); }
    QPoint Middle(int i) const {
        const RectI r = view.Model().StationRect(i, view.Layout());
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    COrvProcessedData data;
    CrossSectionView view{data, [] { return std::string("Location"); }, [] { return false; }};
    std::vector<int> events;
    int cookie = 0;
};

// A station accepted with an edited location changes the document but raises only a stage
// change; the cross-section draws what the document now holds.
TEST(CrossSectionView, ToldOnlyOfAStageChangeItStillFollowsAChangedDocument) {
    Section s;
    s.data.StationColumn("ProfileLocation")->Set(3, 33.0);
    s.data.Events().OnSampleDataEvent(kEventStationOrStage, 0, 0);
    EXPECT_EQ(s.view.Model().Stations()[3].location, 33.0);
}

TEST(CrossSectionView, StripsAreFilledWithTheirClassColours) {
    Section s;
    const QImage& img = s.view.Picture();
    EXPECT_EQ(img.pixel(s.Middle(1)), QColor::fromRgba(s.view.Model().NormalColor()).rgb());
    EXPECT_EQ(img.pixel(s.Middle(2)), QColor::fromRgba(s.view.Model().WarningColor()).rgb());
    EXPECT_EQ(img.pixel(s.Middle(3)), QColor::fromRgba(s.view.Model().AlertColor()).rgb());
    // Below the deepest bed and outside the strips: the white background.
    const CrossSectionLayout& l = s.view.Layout();
    EXPECT_EQ(img.pixel(l.X(20.0), l.plot.y + l.plot.h - 2), QColor(Qt::white).rgb());
}

TEST(CrossSectionView, HoveringTellsTheStationAndBelowThePlotNothing) {
    Section s;
    const QString tip = s.view.TipAt(s.Middle(3));
    EXPECT_TRUE(tip.contains("Location #3 (click to select)")) << tip.toStdString();
    EXPECT_TRUE(tip.contains(" = 30.0 m")) << tip.toStdString();
    EXPECT_TRUE(s.view
                    .TipAt(QPoint(s.view.Layout().X(20.0),
                                  s.view.Layout().plot.y + s.view.Layout().plot.h + 2))
                    .isEmpty());
}

TEST(CrossSectionView, AClickMakesTheStationCurrentAndSaysSo) {
    Section s;
    QTest::mouseClick(&s.view, Qt::LeftButton, {}, s.Middle(2));
    EXPECT_EQ(s.data.SelectedStation(), 2);
    EXPECT_EQ(s.events, std::vector<int>{kEventStationOrStage});
    // The current station is drawn again hatched: white lines cross its colour.
    const RectI r = s.view.Model().StationRect(2, s.view.Layout());
    int white = 0;
    // Two pixels are left out at each side, so a white border cannot pass for hatching.
    for (int x = r.x + 2; x < r.x + r.w - 2; ++x)
        white += s.view.Picture().pixel(x, r.y + r.h / 2) == QColor(Qt::white).rgb();
    EXPECT_GT(white, 0);
    // A click below the plot selects nothing.
    QTest::mouseClick(&s.view, Qt::LeftButton, {},
                      QPoint(s.Middle(1).x(), s.view.Layout().plot.y + s.view.Layout().plot.h + 3));
    // The click was under station 1, so a selection made by the horizontal position alone would
    // have given 1.
    EXPECT_EQ(s.data.SelectedStation(), 2);
}

// A station with an alert is hatched and outlined in the alert colour, and its tip tells the
// finding; a warning marks nothing but is told.
TEST(CrossSectionView, AStationWithAnAlertIsMarkedAndItsTipTellsTheFinding) {
    Section s;
    QualityFinding alert;
    alert.station = 1;
    alert.code = "NoVelocity";
    alert.level = QualityLevel::Alert;
    alert.message = "Vertical at 10.00 m has no mean velocity.";
    QualityFinding warning = alert;
    warning.station = 2;
    warning.code = "FewCells";
    warning.level = QualityLevel::Warning;
    warning.message = "Vertical at 20.00 m has 1 valid cell(s).";
    s.view.SetFindingsSource([&] { return std::vector<QualityFinding>{alert, warning}; });
    s.view.Redraw(true);
    const QRgb red = QColor::fromRgba(s.view.Model().AlertColor()).rgb();
    const auto reds = [&](int station) {
        const RectI r = s.view.Model().StationRect(station, s.view.Layout());
        int n = 0;
        for (int x = r.x + 2; x < r.x + r.w - 2; ++x)
            n += s.view.Picture().pixel(x, r.y + r.h / 2) == red;
        return n;
    };
    EXPECT_GT(reds(1), 0);  // hatched over the normal colour
    EXPECT_EQ(reds(2), 0);  // a warning strip keeps its class colour
    const QString tip = s.view.TipAt(s.Middle(1));
    EXPECT_TRUE(tip.contains("Alert: Vertical at 10.00 m has no mean velocity."))
        << tip.toStdString();
    EXPECT_TRUE(s.view.TipAt(s.Middle(2)).contains("Warning: Vertical at 20.00 m"));
    EXPECT_FALSE(s.view.TipAt(s.Middle(3)).contains("Alert"));
}

}  // namespace
}  // namespace tarvik::graphs
