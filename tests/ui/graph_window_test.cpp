// The graph window drawn into its back buffer, probed pixel by pixel where the model says
// something must be; no golden images (fonts differ between machines).
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "graphs/model/plot_geometry.h"
#include "graphs/view/graph_window.h"

namespace tarvik::graphs {
namespace {

// The probes compare colours exactly, so plot, window and line each need a colour of their own.
constexpr Argb kPlot = MakeArgb(255, 250, 250, 210);
constexpr Argb kWindow = MakeArgb(255, 30, 40, 50);
constexpr Argb kLine = MakeArgb(255, 0, 0, 255);

struct GraphFixture {
    GraphFixture() {
        data.BuildFieldTables(0, 4, 3, 0);
        data.EnsureStationRows(3, 4);
        for (std::size_t s = 0; s < 3; ++s) {
            data.StationColumn("StationNumber")->Set(s, static_cast<double>(s + 1));
            data.StationColumn("WaterDepth")->Set(s, 2.0);
            data.StationColumn("Area")->Set(s, static_cast<double>(s + 1));
            for (std::size_t r = 0; r < 4; ++r) {
                data.StationCells(static_cast<int>(s))
                    .Column("CellLocation")
                    ->Set(r, 0.5 * (r + 1));
                data.StationCells(static_cast<int>(s)).Column("CorrectedSpeed")->Set(r, 0.4);
            }
        }
        const CollectionPtr& f = data.FindField("WaterDepth")->Settings();
        f->SetItem("LineSmoothing", Variant(std::uint8_t{0}));
        f->SetItem("PenWidth", Variant(std::uint8_t{3}));
        f->SetItem("PenColor", Variant(kLine));
        data.FindField("WaterDepth")->ColumnSettings().clear();
        window = std::make_unique<GraphWindow>(
            data, [this](int id, int field, int, const GraphSubject& graph) {
                dialogs.push_back(id);
                fields.push_back(field);
                if (answer)
                    answer(graph);
                return true;
            });
        GraphColors colors;
        colors.plot = kPlot;
        colors.window = kWindow;
        colors.border = kWindow;
        colors.grid = kPlot;  // grid lines invisible: probes see only the series
        window->SetColors(colors);
        window->SetDrawType(kGraphBursts);
        window->SetBottomParam("StationNumber");
        window->SetLeftParam("WaterDepth");
        window->resize(400, 300);
    }
    QRgb At(int x, int y) const { return window->BackBuffer().pixel(x, y); }
    COrvProcessedData data;
    std::vector<int> dialogs;
    std::vector<int> fields;                          // the field each dialog was about
    std::function<void(const GraphSubject&)> answer;  // the operator's work in the dialog
    std::unique_ptr<GraphWindow> window;
};

TEST(GraphPainting, BackgroundsAndALinePixelWhereTheModelPutsIt) {
    GraphFixture f;
    f.window->Redraw(true);
    ASSERT_FALSE(f.window->BackBuffer().isNull());
    EXPECT_EQ(f.window->BackBuffer().size(), QSize(400, 300));
    const GraphLayout g = f.window->Layout();
    EXPECT_EQ(f.At(2, 2), kWindow);
    const PlotScales sc = MakeScales(f.window->Model().Plot(), g.plot);
    // The depth line runs level at 2 m between stations 1 and 3.
    const int row = sc.Left(2.0);
    // Halfway between stations 1 and 2, so the probe meets the joining line and not a data point.
    const int col = sc.X(1.5);
    EXPECT_EQ(f.At(col, row), kLine);
    // Well below the line the plot shows its background.
    EXPECT_EQ(f.At(col, sc.Left(1.0)), kPlot);
    // Before station 1 there is no line.
    EXPECT_EQ(f.At(sc.X(0.7), row), kPlot);
}

// The first vertical after the start edge, the only station with a depth: its dot is drawn.
TEST(GraphPainting, ASeriesWithOneValidPointDrawsItsDot) {
    GraphFixture f;
    f.data.StationColumn("WaterDepth")->SetMissing(0);
    f.data.StationColumn("WaterDepth")->SetMissing(2);
    f.window->Redraw(true);
    const PlotScales sc = MakeScales(f.window->Model().Plot(), f.window->Layout().plot);
    EXPECT_EQ(f.At(sc.X(2.0), sc.Left(2.0)), kLine);
    EXPECT_EQ(f.At(sc.X(1.5), sc.Left(2.0)), kPlot);  // no line to anywhere
}

// A station with an alert is a hatched band in the alert colour, even where its value is
// missing, and its tip tells the findings; a station with a warning only is not marked.
TEST(GraphPainting, AStationWithAnAlertIsABandWhoseTipTellsTheFinding) {
    GraphFixture f;
    f.data.StationColumn("WaterDepth")->SetMissing(1);
    QualityFinding alert;
    alert.station = 1;
    alert.level = QualityLevel::Alert;
    alert.message = "Vertical at 2.00 m has no mean velocity.";
    QualityFinding note = alert;
    note.level = QualityLevel::Warning;
    note.message = "Vertical at 2.00 m has 0 valid cell(s).";
    QualityFinding other = note;
    other.station = 2;
    f.window->SetFindingsSource([&] { return std::vector<QualityFinding>{note, alert, other}; });
    f.window->Redraw(true);
    ASSERT_EQ(f.window->Model().Plot().marks.size(), 1u);
    const GraphLayout g = f.window->Layout();
    const PlotScales sc = MakeScales(f.window->Model().Plot(), g.plot);
    const auto reds = [&](double station) {
        int n = 0;
        for (int y = g.plot.y + 2; y < g.plot.y + g.plot.h - 2; ++y)
            n += f.At(sc.X(station) + 1, y) == 0xFFFF0000u;
        return n;
    };
    EXPECT_GT(reds(2.0), 0);
    EXPECT_EQ(reds(3.0), 0);
    const QPoint on(sc.X(2.0), g.plot.y + g.plot.h / 2);
    EXPECT_EQ(f.window->MarkTipAt(on).toStdString(),
              "Alert: Vertical at 2.00 m has no mean velocity.\n"
              "Warning: Vertical at 2.00 m has 0 valid cell(s).");
    EXPECT_TRUE(f.window->MarkTipAt(QPoint(sc.X(3.0), on.y())).isEmpty());
    // A graph of sample cells marks nothing.
    f.window->SetDrawType(kGraphStationCells);
    f.window->Redraw(true);
    EXPECT_TRUE(f.window->Model().Plot().marks.empty());
}

TEST(GraphPainting, NoneOnTheLeftDrawsNoSeriesAndNoTicks) {
    GraphFixture f;
    f.window->SetLeftParam("None");
    f.window->Redraw(true);
    const GraphLayout g = f.window->Layout();
    // Scans the whole axis strip, since a tick, a number or a title would leave at least one pixel
    // that is not window colour. The assertion stops at the first wrong pixel instead of reporting
    // thousands.
    for (int y = g.leftAxis.y; y < g.leftAxis.y + g.leftAxis.h; ++y) {
        for (int x = 0; x < g.leftAxis.w; ++x)
            ASSERT_EQ(f.At(x, y), kWindow) << x << "," << y;
    }
    // Starts and ends two pixels inside the plot, because the border has the window colour and
    // would fail the comparison.
    for (int x = g.plot.x + 2; x < g.plot.x + g.plot.w - 2; ++x)
        ASSERT_EQ(f.At(x, g.plot.y + g.plot.h / 2), kPlot) << x;
}

TEST(GraphPainting, CellGraphFillsBelowTheWaterDepth) {
    GraphFixture f;
    f.window->SetDrawType(kGraphStationCells);
    f.window->SetBottomParam("CorrectedSpeed");
    f.window->SetLeftParam("CellLocation");
    f.window->Redraw(true);
    const PlotState& plot = f.window->Model().Plot();
    // Every station is 2 m deep, so the level below which the plot is filled must be 2.0 too.
    EXPECT_DOUBLE_EQ(plot.bottomLevel, 2.0);
    const GraphLayout g = f.window->Layout();
    const PlotScales sc = MakeScales(plot, g.plot);
    const int x = g.plot.x + 5;
    // Pixel rows grow downwards, so adding 3 moves the probe just below the 2 m level, into the
    // grey fill. The probe at 0.3 lies above the first cell at 0.5, where only background shows.
    EXPECT_EQ(f.At(x, sc.Left(2.0) + 3), MakeArgb(255, 128, 128, 128));
    EXPECT_EQ(f.At(x, sc.Left(0.3)), kPlot);
}

TEST(GraphPainting, LegendBoxIsDrawnAndHitTested) {
    GraphFixture f;
    f.window->SetLegendPosition(4);
    f.window->Redraw(true);
    const RectI box = f.window->Model().Plot().leftLegendBox;
    ASSERT_FALSE(box.Empty());
    const GraphLayout g = f.window->Layout();
    EXPECT_EQ(box.x + box.w, g.plot.x + g.plot.w - 3);
    EXPECT_EQ(box.y + box.h, g.plot.y + g.plot.h - 3);
    EXPECT_EQ(f.At(box.x, box.y + box.h / 2), qRgb(0, 0, 0));  // the frame
    // A double-click on the legend opens the parameter settings; on the plot, graph settings.
    f.window->DoubleClickAt(QPoint(box.x + 2, box.y + 2));
    f.window->DoubleClickAt(QPoint(g.plot.x + 5, g.plot.y + 5));
    f.window->DoubleClickAt(QPoint(5, g.plot.y + 5));
    EXPECT_EQ(f.dialogs, (std::vector<int>{kFieldsDialog, kGraphDialog, kScaleDialog}));
    const int depth = f.data.ProfileFields().IndexOf("WaterDepth");
    EXPECT_EQ(f.fields, (std::vector<int>{depth, -1, depth}));
}

TEST(GraphPainting, TheGraphSettingsChosenInTheDialogAreTakenAndDrawn) {
    GraphFixture f;
    f.window->Redraw(true);
    bool offered = false;
    f.answer = [&](const GraphSubject& graph) {
        ASSERT_TRUE(graph.settings);
        EXPECT_EQ(graph.kind, kGraphBursts);
        EXPECT_EQ(graph.settings->Read<std::string>("LeftParam", ""), "WaterDepth");
        offered = std::find(graph.leftChoices.begin(), graph.leftChoices.end(), "Area") !=
                  graph.leftChoices.end();
        graph.settings->SetItem("LeftParam", Variant(std::string("Area")));
        graph.settings->SetItem("LegendPosition", Variant(std::uint8_t{3}));
        graph.settings->SetItem("ForeColor", Variant(kWindow));
        graph.settings->SetItem("ShowGrid", Variant(std::uint8_t{0}));
    };
    const GraphLayout g = f.window->Layout();
    f.window->DoubleClickAt(QPoint(g.plot.x + 5, g.plot.y + 5));
    EXPECT_TRUE(offered);
    EXPECT_EQ(f.window->Model().Settings().left, "Area");
    EXPECT_EQ(f.window->Model().Plot().legendPosition, 3);
    EXPECT_FALSE(f.window->Model().Plot().showGrid);
    EXPECT_EQ(f.window->Model().Settings().kind, kGraphBursts);
    EXPECT_EQ(f.At(g.plot.x + 5, g.plot.y + 5), kWindow);  // the plot redrawn in its colour
}

TEST(GraphPainting, ALegendThatWouldHideTheLastStationsMovesToAFreeCorner) {
    GraphFixture f;
    // Depths rising toward the last station: the line ends in the top right corner.
    f.data.StationColumn("WaterDepth")->Set(0, 0.2);
    f.data.StationColumn("WaterDepth")->Set(1, 0.4);
    f.data.StationColumn("WaterDepth")->Set(2, 2.0);
    f.window->SetLegendPosition(2);
    f.window->Redraw(true);
    const GraphLayout g = f.window->Layout();
    const RectI box = f.window->Model().Plot().leftLegendBox;
    ASSERT_FALSE(box.Empty());
    EXPECT_EQ(box.x + box.w, g.plot.x + g.plot.w - 3);  // still on the right
    EXPECT_EQ(box.y + box.h, g.plot.y + g.plot.h - 3);  // but at the bottom, clear of the line
    EXPECT_EQ(f.window->Model().Settings().legendPosition, 2);  // the choice is kept
}

TEST(GraphPainting, AxisTitlesStayClearOfWideTickLabels) {
    GraphFixture f;
    f.data.StationColumn("WaterDepth")->Set(2, 12345.0);
    f.data.FindField("WaterDepth")->Settings()->SetItem("Precision", Variant(std::uint8_t{2}));
    f.window->SetMargins(Margins{20, 10, 20, 30});
    f.window->Redraw(true);
    // "12000.00" and the title side by side need more than the 20 pixels the host gave.
    EXPECT_GT(f.window->Layout().plot.x, 40);
    EXPECT_EQ(f.window->Layout().rightAxis.w, 20);  // nothing on the right: as given
}

TEST(GraphEventsInWindow, FieldEventsReloadOnlyTheGraphsThatShowTheField) {
    GraphFixture f;
    f.window->Redraw(true);
    const int before = f.window->ReloadCount();
    // Another field changes: nothing happens.
    int other = -1, depth = -1;
    // A field event carries the field's index in ProfileFields, so both indexes are looked up by
    // name instead of being fixed here.
    for (int i = 0; i < f.data.ProfileFields().Count(); ++i) {
        if (f.data.ProfileFields().At(i).Name() == "Temperature")
            other = i;
        if (f.data.ProfileFields().At(i).Name() == "WaterDepth")
            depth = i;
    }
    f.data.Events().OnSampleDataEvent(kEventFieldSettings, other, 0);
    f.data.Events().OnSampleDataEvent(kEventStationOrStage, 0, 0);
    EXPECT_EQ(f.window->ReloadCount(), before);
    f.data.Events().OnSampleDataEvent(kEventFieldSettings, depth, 0);
    EXPECT_EQ(f.window->ReloadCount(), before + 1);
    // An appended sample reloads the graph whatever field it shows, so the count is now two above
    // the start.
    f.data.Events().OnSampleDataEvent(kEventSampleAppended, 0, 0);
    EXPECT_EQ(f.window->ReloadCount(), before + 2);
}

TEST(GraphEventsInWindow, DrawStyleFromTheMenuRedrawsThroughTheEvent) {
    GraphFixture f;
    f.window->Redraw(true);
    const int before = f.window->ReloadCount();
    f.window->RunMenuCommand(GraphAxis::Left, 2003);  // bars
    // The test does not call Redraw after the menu command; the one extra reload has to come from
    // the command itself.
    EXPECT_EQ(f.window->ReloadCount(), before + 1);
    EXPECT_EQ(f.window->Model().Plot().left.at(0).barStyle, 1);
    // The bar of station 2 is filled in the line colour from the zero row up to 2 m.
    const GraphLayout g = f.window->Layout();
    const PlotScales sc = MakeScales(f.window->Model().Plot(), g.plot);
    // Half the bar's height and a little right of its centre. With the line style this height
    // shows plain background, as the first painting test checks.
    EXPECT_EQ(f.At(sc.X(2.2), sc.Left(1.0)), kLine);
}

// Chooses the top-level entry of that object name in the popup menu that opens next, as the
// keyboard does.
void PickFromNextMenu(const QString& name, bool& picked) {
    // The open menu holds up the caller until it closes, so the choice has to come from a timer
    // that fires while the menu is open. Call this before sending the event that opens the menu.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The name is captured by value because the timer outlives this call; picked is captured by
    // reference, so the caller's variable must live until the menu has been handled.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, &picked] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped first so that the steps below run only once. The timer is inside its own signal
        // here, so it is deleted later and not at once.
        timer->stop();
        timer->deleteLater();
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name) {
                picked = true;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // No entry has that name: closing the menu lets the caller go on, and picked stays false
        // so the test can fail.
        menu->close();
    });
    timer->start();
}

TEST(GraphContextMenu, RightClickOnTheLeftAxisChoosesNone) {
    GraphFixture f;
    f.window->show();
    f.window->Redraw(true);
    bool picked = false;
    // The entry's object name carries command number 3001, the one for None on the left axis. This
    // has to be set up before sendEvent, which returns only after the menu has closed.
    PickFromNextMenu(QStringLiteral("m3001"), picked);
    const QPoint at(10, f.window->Layout().leftAxis.y + 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.window->mapToGlobal(at));
    QApplication::sendEvent(f.window.get(), &event);
    EXPECT_TRUE(picked);
    EXPECT_EQ(f.window->Model().Settings().left, "None");
    EXPECT_TRUE(f.window->Model().Plot().left.empty());
}

TEST(GraphExport, PngAndSvgFilesOfTheSameDrawing) {
    GraphFixture f;
    f.window->Redraw(true);
    QTemporaryDir dir;
    const QString png = dir.filePath("g.png");
    const QString svg = dir.filePath("g.svg");
    ASSERT_TRUE(f.window->ExportPng(png));
    ASSERT_TRUE(f.window->ExportSvg(svg));
    QImage back(png);
    EXPECT_EQ(back.size(), QSize(400, 300));
    // The same corner probe as in the first painting test, now read back from the file.
    EXPECT_EQ(back.pixel(2, 2), kWindow);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    // The axis title can be found only if the SVG keeps text as text.
    EXPECT_TRUE(text.contains("Depth (m)"));
}

TEST(GraphExport, APageRenderedToAVectorDeviceDrawsTheGraphAfresh) {
    GraphFixture f;
    f.window->Redraw(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.svg");
    {
        // The inner block ends the painter before the generator, so the file is complete when it
        // is read below.
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(f.window->size());
        QPainter p(&svg);
        f.window->render(&p);  // what printing the page does
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Text and lines, not one embedded picture.
    EXPECT_TRUE(text.contains("Depth (m)"));
    // Copying the back buffer to the device would have left an image element in the file.
    EXPECT_FALSE(text.contains("<image"));
}

}  // namespace
}  // namespace tarvik::graphs
