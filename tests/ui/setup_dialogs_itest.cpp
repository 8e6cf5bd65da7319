// The instrument setup dialogs in the real window against the simulator on a pseudo-terminal,
// as a crew at the keys meets them in English units: a field refused when its editing is
// finished (not while typing), Method 1 from a maximum depth, the help beside the focused
// field, the averaging time's spin and refusal, the folder chooser, OK writing the setup, and
// the profiling setup editable between stations.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "app/dialogs/data_collection_model.h"
#include "app/dialogs/instrument_setup.h"
#include "app/dialogs/system_settings_model.h"
#include "instrument/orv_system_converter.h"
#include "support/sim_process.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/tip_window.h"
#include "ui/support/crew.h"
#include "ui/support/model_dialog_script.h"
#include "ui/support/window_fixture.h"
#include "ui/web/html_page.h"

namespace tarvik::test {
namespace {

QLineEdit* Edit(ui::ModelDialog& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.Control(id));
}

// Types into the field as a crew does: select, type, then Tab to the next field.
void TypeInto(ui::ModelDialog& dialog, int id, const QString& text, bool leave = true) {
    QLineEdit* edit = Edit(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (leave)
        QTest::keyClick(edit, Qt::Key_Tab);
}

// Closes every message box that comes up over the dialogs, keeping its text; the dialogs
// themselves are the test's to drive.
class Boxes {
  public:
    Boxes() {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->done(QMessageBox::Ok);
            }
        });
        poll_.start();
    }
    std::vector<std::string> texts;

  private:
    QTimer poll_;
};

COrvSystem ReadBack(ILink& link) {
    COrvSystem s;
    COrvSystemConverter converter(s);
    std::vector<std::uint8_t> conf(96), user(256);
    EXPECT_TRUE(link.Wake());
    EXPECT_TRUE(link.ReadStructure("CONF", conf, 3000));
    EXPECT_TRUE(link.ReadStructure("USER", user, 3000));
    converter.ReadConf(conf);
    converter.ReadUser(user, converter.ConfRecord());
    return s;
}

struct SetupWindow : WindowFixture {
    explicit SetupWindow(const std::string& device) {
        window->resize(1366, 768);
        ConnectTo(device);
        EXPECT_TRUE(app->IsConnected());
        app->System().SetUnitSystem(0);  // feet and degrees Fahrenheit
    }
};

TEST(SetupWindow, SystemSettingsRefusesAtTheFieldChoosesCellsFromTheDepthAndWritesOnOk) {
    SimProcess sim({"--speed", "50"});
    ASSERT_TRUE(sim.Started());
    SetupWindow w(sim.Device());
    ASSERT_TRUE(w.app->IsConnected());
    int loads = 0;
    QObject::connect(&w.window->Html(), &ui::HtmlPage::loadFinished, [&](bool) { ++loads; });
    (void)QTest::qWaitFor([&] { return loads > 0; }, 5000);  // the page the connect showed
    loads = 0;
    QString label, tipWhileTyping, tipAfterTab, cellsShown, sizeShown, rangeBefore, rangeAfter;
    QString helpTopic, helpPage;
    bool closed = false;
    ui::OnModelDialog script1([&](ui::ModelDialog& dialog) {
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Maximum depth")))
                label = l->text();
        auto* range = qobject_cast<QPushButton*>(dialog.Control(kProfilingRangeHeading));
        rangeBefore = range != nullptr ? range->text() : QString();

        // Typing "101" checks nothing on the way; leaving the field does.
        TypeInto(dialog, kNumberOfCellsEdit, QStringLiteral("10"), false);
        tipWhileTyping = dialog.Tip().isVisible() ? dialog.Tip().Text() : QString();
        QTest::keyClicks(Edit(dialog, kNumberOfCellsEdit), QStringLiteral("1"));
        QTest::keyClick(Edit(dialog, kNumberOfCellsEdit), Qt::Key_Tab);
        tipAfterTab = dialog.Tip().isVisible() ? dialog.Tip().Text() : QString();

        // Method 1: 16.4042 ft (5 m) less 0.2 m of blanking is 18 cells of 30 cm.
        TypeInto(dialog, kMaximumDepthEdit, QStringLiteral("16.4042"));
        cellsShown = Edit(dialog, kNumberOfCellsEdit)->text();
        sizeShown = Edit(dialog, kCellSizeEdit)->text();
        rangeAfter = range != nullptr ? range->text() : QString();

        // The help beside the focused field, in the unit system shown.
        Edit(dialog, kCellSizeEdit)->setFocus();
        auto* help = dialog.findChild<ui::HelpPanelWidget*>(QStringLiteral("c1113"));
        if (help != nullptr) {
            (void)QTest::qWaitFor([&] { return help->Topic() == "CellSize"; }, 5000);
            helpTopic = help->Topic();
            helpPage = help->toPlainText();
        }
        auto* shallow = qobject_cast<QComboBox*>(dialog.Control(kShallowWaterCombo));
        if (shallow != nullptr)
            shallow->setCurrentIndex(1);
        Screenshot(dialog, "system_settings_dialog");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        closed = !dialog.isVisible();
    });
    Boxes boxes;
    const CommandRun run = w.runner->Run("ShowSystemSettingsDialog");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_TRUE(closed);
    EXPECT_EQ(label, "Maximum depth (ft)");
    EXPECT_EQ(tipWhileTyping, "");
    EXPECT_EQ(tipAfterTab, "Number of cells should be between 1 and 100.");
    EXPECT_EQ(cellsShown, "18");
    EXPECT_EQ(sizeShown, "0.98");
    EXPECT_NE(rangeBefore, rangeAfter);
    EXPECT_TRUE(rangeAfter.startsWith("   Profiling Range - ")) << rangeAfter.toStdString();
    EXPECT_TRUE(rangeAfter.endsWith(" ft")) << rangeAfter.toStdString();
    EXPECT_EQ(helpTopic, "CellSize");
    EXPECT_TRUE(helpPage.contains("in ft")) << helpPage.toStdString();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});

    const COrvSystem held = ReadBack(*w.app->Communicator().Link());
    EXPECT_EQ(held.NumberOfCells(), 18);
    EXPECT_EQ(held.CellSizeInCm(), 30);
    EXPECT_EQ(held.BlankingDistanceInCm(), 20);
    EXPECT_EQ(held.BottomTrack(), 2);
    EXPECT_EQ(w.app->System().EstimatedDepth(), 500.0);
    // The Connection page is shown again, with the range it now reads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads > 0; }, 10000));
    EXPECT_EQ(w.app->Window().HtmlPage(), "Connection.htm");
    w.Screenshot("connection_page_after_setup");
}

TEST(SetupWindow, DataCollectionStepsTheAveragingTimeAndChoosesTheOutputFolder) {
    SimProcess sim({"--speed", "50"});
    ASSERT_TRUE(sim.Started());
    SetupWindow w(sim.Device());
    ASSERT_TRUE(w.app->IsConnected());
    const std::filesystem::path chosen = TestPath("chosen");
    std::filesystem::create_directories(chosen);
    QString tip, stepped, note, folderShown;
    QStringList titles;
    ui::OnModelDialog script2([&](ui::ModelDialog& dialog) {
        TypeInto(dialog, kAveragingTimeEdit, QStringLiteral("7"));
        tip = dialog.Tip().isVisible() ? dialog.Tip().Text() : QString();
        // Up steps to the next multiple the instrument can store.
        Edit(dialog, kAveragingTimeEdit)->setFocus();
        QTest::keyClick(Edit(dialog, kAveragingTimeEdit), Qt::Key_Up);
        stepped = Edit(dialog, kAveragingTimeEdit)->text();
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("averagingNote")))
            note = label->text();

        auto* chooser = new QTimer(&dialog);
        chooser->setInterval(20);
        QObject::connect(chooser, &QTimer::timeout, [&, chooser] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (files == nullptr)
                return;
            chooser->stop();
            titles << files->windowTitle();
            files->setDirectory(QString::fromStdString(chosen.string()));
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        });
        chooser->start();
        auto* change = qobject_cast<QPushButton*>(dialog.Control(kChangeFolderButton));
        QTest::mouseClick(change, Qt::LeftButton);
        folderShown = Edit(dialog, kOutputFolderEdit)->text();
        TypeInto(dialog, kOutputFileEdit, QStringLiteral("BANK"));
        Screenshot(dialog, "data_collection_dialog");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Boxes boxes;
    const CommandRun run = w.runner->Run("ShowDataCollectionDialog");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_EQ(tip, QString::fromLatin1(kAveragingTimeRule));
    EXPECT_EQ(stepped, "10");
    EXPECT_EQ(note, "2 profiles of 5 s");
    EXPECT_EQ(titles, QStringList{QString::fromLatin1(kFolderChooserTitle)});
    EXPECT_EQ(std::filesystem::path(folderShown.toStdString()), chosen);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
    EXPECT_EQ(w.app->OutputFolder(), chosen);
    const COrvSystem held = ReadBack(*w.app->Communicator().Link());
    EXPECT_EQ(held.ProfilesPerBurst(), 2);
    EXPECT_EQ(held.DeploymentName(), "BANK");
}

TEST(SetupWindow, BetweenStationsTheProfilingSetupIsEditableForTheNextStation) {
    SimProcess sim({"--speed", "50", "--profiles", "2"});
    ASSERT_TRUE(sim.Started());
    SetupWindow w(sim.Device());
    ASSERT_TRUE(w.app->IsConnected());
    Application& app = *w.app;
    app.System().SetProfilesPerBurst(2);
    ASSERT_NE(sim.Control("move 5").find("OK"), std::string::npos);
    {
        Crew crew;
        w.runner->Run("StartMeasurement");
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Window().Stage() == 0; }, 5000));
        app.Information().Fill();
        app.ResultsEnter();
        ASSERT_EQ(app.Window().Stage(), 1);
        for (double x : {0.0, 5.0}) {  // the start edge, then a station
            app.StationPanel().Fill();
            app.StationPanel().Inputs().location = x;
            app.StationPanel().InputChanged();
            if (x > 0.0)
                crew.Answer(QMessageBox::Yes);  // the azimuth as it reads
            app.ResultsEnter();
        }
        ASSERT_EQ(app.Window().Stage(), 5) << (crew.boxes.empty() ? "" : crew.boxes.back().text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Window().Stage() == 3; }, 60000));
        app.StationPanel().Fill();
        app.ResultsEnter();  // accepted
        ASSERT_EQ(app.Window().Stage(), 2) << (crew.boxes.empty() ? "" : crew.boxes.back().text);
    }
    ASSERT_EQ(app.Data().StationCount(), 2);
    app.Window().TabClicked(1);  // the System Settings tab

    std::vector<int> readOnly;
    QString note;
    ui::OnModelDialog script([&](ui::ModelDialog& dialog) {
        for (int id : {kMaximumDepthEdit, kNumberOfCellsEdit, kCellSizeEdit, kBlankingEdit})
            if (Edit(dialog, id) == nullptr || Edit(dialog, id)->isReadOnly())
                readOnly.push_back(id);
        for (int id : {kCoordinateSystemCombo, kShallowWaterCombo})
            if (dialog.Control(id) == nullptr || !dialog.Control(id)->isEnabled())
                readOnly.push_back(id);
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("setupNote")))
            note = label->isVisible() ? label->text() : QString();
        TypeInto(dialog, kNumberOfCellsEdit, QStringLiteral("12"));
        qobject_cast<QComboBox*>(dialog.Control(kShallowWaterCombo))->setCurrentIndex(1);
        Screenshot(dialog, "system_settings_between_stations");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Boxes boxes;
    const CommandRun run = w.runner->Run("ShowSystemSettingsDialog");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_EQ(readOnly, std::vector<int>{});
    EXPECT_EQ(note, QString::fromLatin1(kProfilingNextStationNote));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
    const COrvSystem held = ReadBack(*app.Communicator().Link());
    EXPECT_EQ(held.NumberOfCells(), 12);
    EXPECT_EQ(held.BottomTrack(), 2);
    // The station recorded keeps what it was measured with.
    ASSERT_TRUE(app.Data().Stations()[1].setup.has_value());
    EXPECT_EQ(app.Data().Stations()[1].setup->cells, 10);
    EXPECT_EQ(app.Data().Stations()[1].setup->bottomTrackMode, 1);
}

}  // namespace
}  // namespace tarvik::test
