// The panels in the real window: the help page follows the focused control and hides with the
// help setting, the site photo loaded from a file travels through the measurement file, and the
// progress clock and the beam pulse run while a station is collected from the simulator.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>

#include "file/work_session.h"
#include "processing/orv_processed_data.h"
#include "support/sim_process.h"
#include "support/test_dir.h"
#include "ui/pages/results_page.h"
#include "ui/panels/depth_schematic_widget.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/image_view_widget.h"
#include "ui/panels/information_panel_widget.h"
#include "ui/panels/progress_clock_widget.h"
#include "ui/panels/station_panel_widget.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

// Opens a copy of a measurement before the test body runs, so tests that save write to that copy.
// Its place is kept in path, which the photo test uses to reopen it. The constructor can check
// only with EXPECT, because ASSERT contains a return that a constructor does not allow; after a
// failed opening the test body therefore still runs.
struct Panels : WindowFixture {
    Panels() {
        path = CopyOfSmallMeasurement();
        EXPECT_EQ(runner->Run("OpenFile \"" + path.string() + "\"").status, CommandStatus::Done);
    }
    void ShowStage(int stage) {
        EXPECT_EQ(runner->Run("ShowResultsPage " + std::to_string(stage)).status,
                  CommandStatus::Done);
    }
    template <typename W>
    W* Find(const char* name) {
        // The lookup needs both the object name and the widget type W to match, and gives null
        // otherwise. TopicOf dereferences its control at once, so a name passed straight on to it
        // must exist with the type asked for.
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    // Focuses the control and says which topic the panel's help then shows.
    QString TopicOf(QWidget* control, ui::HelpPanelWidget& help) {
        // Focus arrives only in an active window and perhaps after some events, hence the wait of
        // up to two seconds before the topic is read. The function returns a value, so a timeout
        // is recorded by EXPECT and the topic is returned all the same.
        control->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }, 2000));
        return help.Topic();
    }
    ui::InformationPanelWidget& Information() { return window->Results().Information(); }
    ui::StationPanelWidget& Station() { return window->Results().Station(); }
    std::filesystem::path path;
};

TEST(PanelHelp, TheHelpPageFollowsTheFocusedControl) {
    Panels f;
    f.ShowStage(0);
    ui::HelpPanelWidget& help = f.Information().Help();
    ASSERT_TRUE(help.isVisible());
    // Shown at once: the site name has the focus.
    EXPECT_EQ(help.Topic(), QStringLiteral("SiteName"));
    EXPECT_TRUE(help.TopicFound());
    EXPECT_TRUE(help.Address().startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(help.Address().endsWith(QStringLiteral("/Help/SiteName.xml")));
    EXPECT_TRUE(help.toPlainText().contains(QStringLiteral("Site Name")));

    // Object names and topics are separate sets of names: RatedDischarge leads to the
    // DischargeRating page and c221 to MeasurementSettings. Renaming a control therefore needs a
    // look at its topic too.
    EXPECT_EQ(f.TopicOf(f.Find<QLineEdit>("RatedDischarge"), help),
              QStringLiteral("DischargeRating"));
    EXPECT_TRUE(help.toPlainText().contains(QStringLiteral("Rated Discharge")));
    EXPECT_EQ(f.TopicOf(f.Find<QComboBox>("StartEdge"), help), QStringLiteral("StartEdge"));
    EXPECT_EQ(f.TopicOf(f.Find<QWidget>("SiteComments"), help), QStringLiteral("Comments"));
    EXPECT_EQ(f.TopicOf(f.Find<QPushButton>("c221"), help), QStringLiteral("MeasurementSettings"));

    f.ShowStage(2);
    ui::HelpPanelWidget& station_help = f.Station().Help();
    ASSERT_TRUE(station_help.isVisible());
    EXPECT_EQ(f.TopicOf(f.Find<QLineEdit>("c1127"), station_help),
              QStringLiteral("UserWaterDepth"));
    EXPECT_EQ(f.TopicOf(f.Find<QComboBox>("c1112"), station_help),
              QStringLiteral("SurfaceConditions"));
    EXPECT_EQ(f.TopicOf(f.Find<QLineEdit>("c1134"), station_help),
              QStringLiteral("TransducerDepth"));
    QPushButton* next = nullptr;
    // This button is found by its caption, which must match to the last character, including the
    // space after the arrow.
    for (QPushButton* b : f.Station().findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Next > "))
            next = b;
    }
    ASSERT_NE(next, nullptr);
    // A disabled widget takes no focus, so the button is enabled by hand; otherwise TopicOf would
    // wait in vain.
    next->setEnabled(true);
    EXPECT_EQ(f.TopicOf(next, station_help), QStringLiteral("StationSettings"));
}

// Sweeps the children of both panels instead of a fixed list, so an input added later without a
// help page fails here without a change to the test.
TEST(PanelHelp, EveryControlOfBothPanelsHasItsPage) {
    Panels f;
    for (int stage : {0, 2}) {
        f.ShowStage(stage);
        QWidget& panel = stage == 0 ? static_cast<QWidget&>(f.Information())
                                    : static_cast<QWidget&>(f.Station());
        ui::HelpPanelWidget& help = stage == 0 ? f.Information().Help() : f.Station().Help();
        // Every row visible, so that every input can take the focus.
        if (auto* surface = f.Find<QComboBox>("c1112"); stage == 2 && surface) {
            // Rows that are hidden would be skipped by the filter below and stay unchecked. The
            // zero wait runs the pending events, so the row visibility has settled before the
            // children are listed.
            surface->setCurrentIndex(2);
            QTest::qWait(0);
        }
        int checked = 0;
        for (QWidget* w : panel.findChildren<QWidget*>()) {
            // Leaves out what cannot hold the focus itself. A widget with a focus proxy hands the
            // focus on, so the topic read would belong to the proxy.
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || !w->isEnabled() ||
                w->focusProxy() != nullptr)
                continue;
            f.TopicOf(w, help);
            EXPECT_TRUE(help.TopicFound()) << help.Topic().toStdString();
            ++checked;
        }
        // Without a lower bound, a panel whose children were all filtered out would pass with
        // nothing checked.
        EXPECT_GE(checked, 5);
    }
}

TEST(PanelHelp, EveryShippedPageIsWellFormed) {
    const std::filesystem::path folder =
        std::filesystem::path(TARVIK_SOURCE_DIR) / "resources/Help";
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".xml")
            continue;
        QFile file(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reads the tokens to the end and looks at the syntax alone. The reader reports atEnd
        // after an error as well, so the loop stops at the first malformed spot and hasError tells
        // the two endings apart.
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << entry.path() << ": " << xml.errorString().toStdString();
        ++pages;
    }
    // A minimum, so that pages can be added freely, while a folder that has lost pages fails.
    EXPECT_GE(pages, 26);
}

// With another window active, the controls of the main window cannot receive the focus, so no
// focus change can bring the first topic. The panels have to set it when they are shown.
TEST(PanelHelp, APanelShownInAnInactiveWindowStillShowsItsFirstTopic) {
    Panels f;
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    f.ShowStage(0);
    EXPECT_EQ(f.Information().Help().Topic(), QStringLiteral("SiteName"));
    f.ShowStage(1);
    EXPECT_FALSE(f.Station().Help().Topic().isEmpty());
}

// The stage is shown again after each change of the setting, and the help is checked after that.
// Nothing here requires a panel already on screen to react at once.
TEST(PanelHelp, TheHelpSettingOffHidesThePanels) {
    Panels f;
    f.app->SetShowHelp(false);
    f.ShowStage(0);
    EXPECT_FALSE(f.Information().Help().isVisible());
    f.ShowStage(2);
    EXPECT_FALSE(f.Station().Help().isVisible());
    f.app->SetShowHelp(true);
    f.ShowStage(2);
    EXPECT_TRUE(f.Station().Help().isVisible());
}

TEST(SitePhoto, APhotoLoadedFromAFileIsSavedWithTheMeasurement) {
    Panels f;
    f.ShowStage(0);
    // A bank under the sky.
    QImage png(320, 240, QImage::Format_RGB32);
    png.fill(QColor(135, 206, 235));
    {
        // The inner scope ends the painter before the image is saved. Rows 0 to 119 keep the sky,
        // 120 to 169 are green, 170 to 209 are water and 210 to 239 are green again; the colour
        // checks after reopening rely on these bands.
        QPainter p(&png);
        p.fillRect(0, 120, 320, 120, QColor(20, 160, 60));
        p.fillRect(0, 170, 320, 40, QColor(40, 90, 160));
    }
    const QString png_path = QString::fromStdString(TestPath("site.png").string());
    ASSERT_TRUE(png.save(png_path, "PNG"));
    // Clears the flag first, so that Changed() below can be true only because of the photo.
    f.app->Data().SetChanged(false);

    ASSERT_TRUE(f.Information().LoadImageFile(png_path));
    const Photo* photo = f.app->Data().FindPhoto("Site");
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(f.app->Data().Changed());
    EXPECT_EQ(f.Information().Photo().Image().size(), QSize(320, 240));
    // Pictures are written only when the variable is set. The photo data stays as it is, so the
    // checks that follow hold either way.
    if (const char* dir = std::getenv("TARVIK_SCREENSHOT_DIR")) {
        f.window->resize(1600, 900);
        f.TopicOf(f.Find<QLineEdit>("RatedDischarge"), f.Information().Help());
        QApplication::processEvents();  // pending layout
        f.window->grab().save(QString::fromLocal8Bit(dir) +
                              QStringLiteral("/site_information.png"));
    }

    ASSERT_EQ(f.runner->Run("SaveFile").status, CommandStatus::Done);
    // A separate session reads the file from disk, so the photo found there cannot come from the
    // memory of the running window.
    WorkSession reopened;
    ASSERT_TRUE(reopened.OpenFile(f.path.string()));
    const Photo* stored = reopened.Data().FindPhoto("Site");
    ASSERT_NE(stored, nullptr);
    QImage back;
    ASSERT_TRUE(back.loadFromData(stored->image.data(), static_cast<int>(stored->image.size())));
    EXPECT_EQ(back.size(), QSize(320, 240));
    // Row 140 lies in the upper green band, painted with green 160, and row 40 in the sky with
    // blue 235. Both points are well inside their bands, away from edges that compression blurs.
    EXPECT_NEAR(back.pixelColor(160, 140).green(), 160, 12);  // JPEG keeps the colours closely
    EXPECT_NEAR(back.pixelColor(160, 40).blue(), 235, 12);

    // Opened again in the window, the panel shows it.
    ASSERT_EQ(f.runner->Run("OpenFile \"" + f.path.string() + "\"").status, CommandStatus::Done);
    f.ShowStage(0);
    EXPECT_EQ(f.Information().Photo().Image().size(), QSize(320, 240));
}

TEST(SitePhoto, ThePhotoColumnTakesAQuarterOfTheRoomRightOfTheEntries) {
    Panels f;
    f.ShowStage(0);
    ui::InformationPanelWidget& panel = f.Information();
    QWidget* entries = f.Find<QWidget>("c1157");
    QWidget* column = f.Find<QWidget>("SitePhotoColumn");
    ASSERT_NE(entries, nullptr);
    ASSERT_NE(column, nullptr);
    // The room is what the panel has left after the entries and a fixed 200 pixels. A room of 600
    // gives the column 150; at 400 the quarter is exactly 100, which is also the least width, so
    // the two rules meet there without a jump.
    const auto room = [&] { return panel.width() - entries->sizeHint().width() - 200; };

    f.window->resize(1800, 800);
    // The new size reaches the panel through events, so the test waits for it. Above 400 the
    // quarter exceeds the minimum, and the check really tests the division.
    ASSERT_TRUE(QTest::qWaitFor([&] { return room() > 400; }, 5000));
    EXPECT_EQ(column->width(), room() / 4);
    EXPECT_TRUE(column->isVisible());
    // The help panel fills what lies between.
    EXPECT_GT(panel.Help().width(), column->width());

    // If the panel were as wide as the window, this would leave a room of 150, whose quarter is
    // 37; the column has to stay at 100. The wait accepts the whole range in which the minimum
    // applies, since the panel may differ a little from the window.
    f.window->resize(entries->sizeHint().width() + 350, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return room() > 100 && room() <= 400; }, 5000));
    EXPECT_EQ(column->width(), 100);
    EXPECT_TRUE(column->isVisible());
}

TEST(SitePhoto, AFileThatIsNoImageIsRefusedAndNothingIsStored) {
    Panels f;
    f.ShowStage(0);
    // The name ends like a picture, so the refusal must come from the content.
    const auto bad = TestPath("notes.jpg");
    std::ofstream(bad) << "field notes, not a picture";
    const std::size_t before = f.app->Data().Photos().size();
    // Has to be in place before the load, because the message appears during that call.
    MessageBoxAnswer ok(QMessageBox::Ok);
    EXPECT_FALSE(f.Information().LoadImageFile(QString::fromStdString(bad.string())));
    EXPECT_TRUE(ok.seen);
    EXPECT_EQ(ok.text, "Please select a valid image file.");
    EXPECT_EQ(ok.caption, "Invalid image file");
    EXPECT_EQ(f.app->Data().Photos().size(), before);
}

TEST(StationPictures, TheClockFillsAndThePulseRunsOnlyWhileCollecting) {
    // Real pace: the clock shows wall time over the station's averaging time (4 x 1 s).
    SimProcess sim({"--interval", "1", "--profiles", "4"});
    ASSERT_TRUE(sim.Started());
    WindowFixture w;
    Operator crew;
    w.UsePort(sim.Device());
    w.window->Results().SetInstrumentMover(
        [&sim](double x) { sim.Control("move " + std::to_string(x)); });
    // The offscreen platform gives the activation back to no one when the connection dialog
    // closes; a desktop gives it to the window below.
    const auto activate = [&] {
        if (QApplication::activeModalWidget() == nullptr &&
            QApplication::activeWindow() != w.window.get()) {
            QApplication::setActiveWindow(w.window.get());
        }
    };
    const auto key = [&] {
        activate();
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : w.window.get(), Qt::Key_Return);
    };
    const auto stage = [&](int s, int ms) {
        return QTest::qWaitFor([&] { return w.app->Window().Stage() == s; }, ms);
    };
    const auto type = [&](const char* text) {
        activate();
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };

    key();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.app->IsConnected(); }, 20000));
    key();
    ASSERT_TRUE(stage(0, 5000));
    key();
    ASSERT_TRUE(stage(1, 5000));
    type("0");
    key();
    ASSERT_TRUE(stage(2, 5000));

    ui::StationPanelWidget& station = w.window->Results().Station();
    ui::ProgressClockWidget& clock = station.Clock();
    ui::DepthSchematicWidget& schematic = station.DepthSchematic();
    EXPECT_FALSE(clock.isVisible());
    EXPECT_FALSE(schematic.Model().PulseRunning());
    // Typed depths mark the picture when their input is left.
    station.findChild<QLineEdit*>(QStringLiteral("c1127"))->setFocus();
    station.findChild<QLineEdit*>(QStringLiteral("c1065"))->setFocus();
    EXPECT_EQ(schematic.Model().Dimension(), 1);
    EXPECT_TRUE(schematic.Model().TransducerShown());
    type("6");
    key();
    ASSERT_TRUE(stage(5, 10000));
    EXPECT_TRUE(clock.isVisible());
    EXPECT_TRUE(schematic.Model().PulseRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.Progress() > 0.3; }, 10000));
    EXPECT_TRUE(schematic.Model().PulseShown());
    QApplication::processEvents();
    if (const char* dir = std::getenv("TARVIK_SCREENSHOT_DIR"))
        w.window->grab().save(QString::fromLocal8Bit(dir) +
                              QStringLiteral("/station_collecting.png"));

    ASSERT_TRUE(stage(3, 30000));
    EXPECT_FALSE(schematic.Model().PulseRunning());
    EXPECT_FALSE(schematic.Model().PulseShown());
    EXPECT_FALSE(clock.isVisible());

    // The next station starts its clock from nothing.
    key();
    ASSERT_TRUE(stage(2, 5000));
    type("12");
    key();
    ASSERT_TRUE(stage(5, 10000));
    EXPECT_LT(clock.Progress(), 0.3);
    EXPECT_TRUE(schematic.Model().PulseRunning());
}

}  // namespace
}  // namespace tarvik::test
