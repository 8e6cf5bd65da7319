// Program Settings and the rating viewer in the window, on the small measurement: a unit switch
// shows at once in every graph, panel, page and export, and switching back gives the same again
// without marking the measurement modified; the viewer keeps its curve when a file has none.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/dialogs/program_settings_model.h"
#include "app/dialogs/rating_model.h"
#include "components/text_format.h"
#include "export/orv_exporter.h"
#include "graphs/view/cross_section_view.h"
#include "graphs/view/graph_window.h"
#include "ui/pages/results_page.h"
#include "ui/support/model_dialog_script.h"
#include "ui/support/window_fixture.h"

namespace tarvik::ui {
namespace {

// What the operator sees of the measurement, and what an export writes.
struct Shown {
    std::vector<std::string> axes;    // every graph's axis titles and ends
    std::vector<std::string> labels;  // every label of the window: panels and pages
    std::string exported;             // the discharge summary
    bool operator==(const Shown&) const = default;
};

std::string Axis(const graphs::AxisState& a) {
    return a.title + Format(" %.3f..%.3f", a.start, a.end);
}

class ProgramSettingsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const CommandRun run = desk_.runner->Run("OpenFile \"" + measurement_.string() + "\"");
        ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
        desk_.app->Data().SetChanged(false);
    }

    Shown Look() {
        Shown s;
        for (graphs::GraphWindow* g : desk_.window->findChildren<graphs::GraphWindow*>()) {
            const graphs::GraphModel& m = g->Model();
            for (const graphs::AxisState* a : {&m.LeftAxis(), &m.BottomAxis(), &m.RightAxis()})
                s.axes.push_back(Axis(*a));
        }
        const graphs::CrossSectionModel& section = desk_.window->Results().CrossSection().Model();
        s.axes.push_back(Axis(section.LocationAxis()));
        s.axes.push_back(Axis(section.DepthAxis()));
        for (QLabel* label : desk_.window->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                s.labels.push_back(label->text().toStdString());
        }
        CollectionPtr node = Collection::Create();
        node->SetItem("OverwriteOption", Variant(std::uint8_t{1}));
        COrvExporter exporter(desk_.app->Data(), node);
        EXPECT_TRUE(exporter.Export(measurement_)) << exporter.LastError();
        s.exported = test::ReadFileBytes(exporter.TargetPath());
        return s;
    }

    // Program Settings as the operator works it: the unit radio and the noun, then OK.
    void Choose(int unitRadio, const QString& noun) {
        OnModelDialog script([&](ModelDialog& dialog) {
            auto* radio = qobject_cast<QRadioButton*>(dialog.Control(unitRadio));
            auto* nouns = qobject_cast<QComboBox*>(dialog.Control(kProgramSettingsNoun));
            ASSERT_NE(radio, nullptr);
            ASSERT_NE(nouns, nullptr);
            radio->click();
            nouns->lineEdit()->selectAll();
            QTest::keyClicks(nouns->lineEdit(), noun);
            Click(dialog, 1);
        });
        const CommandRun run = desk_.runner->Run("ShowApplicationSettings");
        ASSERT_TRUE(script.Shown());
        ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
    }

    static bool AnyContains(const std::vector<std::string>& texts, const std::string& part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }

    std::filesystem::path measurement_ = test::CopyOfSmallMeasurement();
    test::WindowFixture desk_;
};

TEST_F(ProgramSettingsWindow, AUnitSwitchShowsEverywhereAtOnceAndSwitchingBackGivesTheSame) {
    const Shown metric = Look();
    ASSERT_TRUE(AnyContains(metric.axes, "(m)"));
    ASSERT_TRUE(AnyContains(metric.labels, "Number of Locations"));

    ASSERT_NO_FATAL_FAILURE(Choose(kProgramSettingsEnglish, QStringLiteral("Vertical")));
    const Shown english = Look();
    EXPECT_EQ(desk_.app->System().UnitSystem(), 0);
    for (const char* unit : {"(m)", "(m/s)", "(m2)", "(cms)"}) {
        EXPECT_FALSE(AnyContains(english.axes, unit)) << unit;
        EXPECT_FALSE(AnyContains(english.labels, unit)) << unit;
    }
    EXPECT_TRUE(AnyContains(english.axes, "Location (ft)"));
    EXPECT_TRUE(AnyContains(english.labels, "Width (ft)"));
    EXPECT_TRUE(AnyContains(english.labels, "Total Discharge (cfs)"));
    EXPECT_TRUE(AnyContains(english.labels, "Number of Verticals"));
    EXPECT_NE(english.exported, metric.exported);
    EXPECT_NE(english.exported.find("Cell Size: 0.00 ft"), std::string::npos) << english.exported;
    EXPECT_NE(metric.exported.find("Cell Size: 0.00 m"), std::string::npos) << metric.exported;
    EXPECT_FALSE(desk_.app->Data().Changed());

    ASSERT_NO_FATAL_FAILURE(Choose(kProgramSettingsMetric, QStringLiteral("Location")));
    const Shown back = Look();
    EXPECT_EQ(back.axes, metric.axes);
    EXPECT_EQ(back.labels, metric.labels);
    EXPECT_EQ(back.exported, metric.exported);
    EXPECT_FALSE(desk_.app->Data().Changed());
}

// Answers every file chooser that opens with the next path of the list.
class FileChoices {
  public:
    explicit FileChoices(std::vector<std::filesystem::path> paths) : paths_(std::move(paths)) {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (chooser == nullptr || !chooser->isVisible() || next_ >= paths_.size())
                return;
            // Typed into the name field, as the operator does; taken once the chooser reads it.
            const QString path = QString::fromStdString(paths_[next_].string());
            if (chooser->selectedFiles() != QStringList{path}) {
                // A chooser that never takes it is closed, so that a failing test cannot hang.
                if (++ticks_ > 500) {
                    ticks_ = 0;
                    static_cast<QDialog*>(chooser)->reject();
                    return;
                }
                if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(path);
                return;
            }
            titles.push_back(chooser->windowTitle().toStdString());
            ++next_;
            ticks_ = 0;
            static_cast<QDialog*>(chooser)->done(QDialog::Accepted);
        });
        poll_.start();
    }
    std::vector<std::string> titles;

  private:
    std::vector<std::filesystem::path> paths_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    QTimer poll_;
};

TEST_F(ProgramSettingsWindow, TheRatingViewerShowsAFileAndKeepsItsCurveWhenTheNextHasNone) {
    ASSERT_NO_FATAL_FAILURE(Choose(kProgramSettingsEnglish, QStringLiteral("Vertical")));
    const auto rating = test::TestPath("mill.rdb");
    std::filesystem::copy_file(test::DataPath("rating/mill_bridge_exsa.rdb"), rating);
    const auto empty = test::TestPath("empty.rdb");
    test::WriteFileBytes(empty, "");
    std::vector<std::string> told;
    desk_.qt_ui.AnswerMessagesWith([&](const std::string& text, const std::string&) {
        told.push_back(text);
        return std::optional<MessageAnswer>(MessageAnswer::Ok);
    });
    FileChoices files({rating, empty});

    struct Seen {
        std::string banner, left, bottom;
    };
    const auto look = [](ModelDialog& dialog) {
        Seen s;
        if (auto* banner = qobject_cast<QPushButton*>(dialog.Control(kRatingBanner)))
            s.banner = banner->text().toStdString();
        if (auto* graph = qobject_cast<graphs::GraphWindow*>(dialog.Control(kRatingGraphArea))) {
            s.left = Axis(graph->Model().LeftAxis());
            s.bottom = Axis(graph->Model().BottomAxis());
        }
        return s;
    };
    Seen first, loaded, kept, reopened;
    {
        OnModelDialog script([&](ModelDialog& dialog) {
            first = look(dialog);
            Click(dialog, kRatingOpenFile);
            loaded = look(dialog);
            Click(dialog, kRatingOpenFile);
            kept = look(dialog);
            Click(dialog, 2);
        });
        EXPECT_EQ(desk_.runner->Run("ShowDischargeRatingDialog").status, CommandStatus::Done);
        ASSERT_TRUE(script.Shown());
    }
    EXPECT_EQ(files.titles, (std::vector<std::string>{"Select Rating File", "Select Rating File"}));
    EXPECT_EQ(first.banner, "Station Name: ");
    EXPECT_EQ(loaded.banner, "Station Name: DEMO RIVER AT MILL BRIDGE");
    // Discharge across, stage up, in the display units; the fixed scale from 1.3 to 5 ft is
    // widened by the axis's margins.
    EXPECT_EQ(loaded.bottom, "Total Discharge (cfs) 130.000..2540.000");
    EXPECT_EQ(loaded.left.rfind("Stage (ft) ", 0), 0u) << loaded.left;
    EXPECT_EQ(told, std::vector<std::string>{"No rating data in file: " + empty.string()});
    EXPECT_EQ(kept.banner, loaded.banner);
    EXPECT_EQ(kept.left, loaded.left);
    EXPECT_EQ(kept.bottom, loaded.bottom);

    // The curve stays while the program runs, and follows the unit system.
    ASSERT_NO_FATAL_FAILURE(Choose(kProgramSettingsMetric, QStringLiteral("Location")));
    {
        OnModelDialog script([&](ModelDialog& dialog) {
            reopened = look(dialog);
            Click(dialog, 2);
        });
        desk_.runner->Run("ShowDischargeRatingDialog");
        ASSERT_TRUE(script.Shown());
    }
    EXPECT_EQ(reopened.banner, loaded.banner);
    EXPECT_EQ(reopened.bottom.rfind("Total Discharge (cms) 3.681..71.925", 0), 0u)
        << reopened.bottom;
    EXPECT_FALSE(desk_.app->Data().Changed());
    desk_.qt_ui.AnswerMessagesWith({});
}

}  // namespace
}  // namespace tarvik::ui
