// The graph and field display dialogs in the real window, opened as the operator opens them:
// a double-click on an axis, a legend or the plot of the full-transect graphs, and the axis
// menu's "Graph Setup" and "Show All Settings". A refusal is told in its box and keeps the
// dialog; a colour chosen on a swatch is stored only when the dialog closes; the graphs redraw.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <functional>

#include "app/dialogs/field_page_model.h"
#include "app/dialogs/fields_model.h"
#include "app/dialogs/graph_settings_model.h"
#include "app/dialogs/scale_model.h"
#include "graphs/view/cross_section_view.h"
#include "graphs/view/graph_window.h"
#include "ui/dialogs/color_swatch.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/pages/data_page.h"
#include "ui/pages/results_page.h"
#include "ui/support/window_fixture.h"

namespace tarvik::test {
namespace {

// Acts once on the first modal window that matches, inside whatever modal loop shows it; each
// watcher has a timer of its own, so one may act while another's step waits in a nested box.
class WhenModal {
  public:
    WhenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act)
        : match_(std::move(match)), act_(std::move(act)) {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w == nullptr || !w->isVisible() || !match_(w))
                return;
            poll_.stop();
            done_ = true;
            act_(w);
        });
        poll_.start();
    }
    bool Done() const { return done_; }

  private:
    std::function<bool(QWidget*)> match_;
    std::function<void(QWidget*)> act_;
    QTimer poll_;
    bool done_ = false;
};

std::function<bool(QWidget*)> Titled(const char* title) {
    return [title](QWidget* w) {
        return qobject_cast<ui::ModelDialog*>(w) != nullptr && w->windowTitle() == title;
    };
}

template <typename W>
W* Find(QWidget* dialog, int id) {
    return dialog->findChild<W*>(QStringLiteral("c%1").arg(id));
}

void Type(QWidget* dialog, int id, const char* text) {
    auto* edit = Find<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class GraphDialogsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const CommandRun run =
            f_.runner->Run("OpenFile \"" + CopyOfSmallMeasurement().string() + "\"");
        ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
        QTest::mouseClick(&f_.window->Tabs(), Qt::LeftButton, {},
                          f_.window->Tabs().tabRect(4).center());
        page_ = qobject_cast<ui::DataPage*>(f_.window->VisiblePage());
        ASSERT_NE(page_, nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Graph(i).BackBuffer().isNull(); }, 10000));
        f_.app->Data().SetChanged(false);
    }
    graphs::GraphWindow& Graph(int i) { return page_->Graph(i); }
    CField& Depth() { return *f_.app->Data().FindField("WaterDepth"); }

    WindowFixture f_;
    ui::DataPage* page_ = nullptr;
};

TEST_F(GraphDialogsWindow, EveryPlaceOpensItsDialogAndTheGraphsFollowWhatIsStored) {
    graphs::GraphWindow& depth = Graph(2);  // depth against location
    ASSERT_EQ(depth.Model().Settings().left, "WaterDepth");
    const graphs::GraphLayout layout = depth.Layout();

    // A double-click on the left axis: "Set Scale" for the depth; 20 steps are refused in the
    // box, and the dialog stays until the step passes.
    QString refusalTitle, refusalText, automatic;
    bool stayed = false;
    WhenModal refusal([](QWidget* w) { return w->objectName() == "refusal"; },
                      [&](QWidget* box) {
                          refusalTitle = box->windowTitle();
                          refusalText = qobject_cast<QMessageBox*>(box)->text();
                          qobject_cast<QMessageBox*>(box)->accept();
                      });
    WhenModal scale(Titled("Set Scale"), [&](QWidget* dialog) {
        automatic = Find<QLabel>(dialog, kScaleAutoMaximumLabel)->text();
        Find<QRadioButton>(dialog, kScaleManualRadio)->click();
        Type(dialog, kScaleMinimumEdit, "0");
        Type(dialog, kScaleMaximumEdit, "10");
        Type(dialog, kScaleStepEdit, "0.5");
        Find<QPushButton>(dialog, 1)->click();
        stayed = dialog->isVisible();
        Type(dialog, kScaleStepEdit, "2");
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTest::mouseDClick(&depth, Qt::LeftButton, {},
                       QPoint(layout.leftAxis.x + 5, layout.plot.y + 40));
    ASSERT_TRUE(scale.Done());
    EXPECT_TRUE(refusal.Done());
    EXPECT_EQ(refusalTitle, "Invalid value");
    EXPECT_EQ(refusalText, "Please increase the step size.");
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(automatic.isEmpty());
    EXPECT_EQ(Depth().Settings()->Read<int>("AutoScale", 1), 0);
    EXPECT_EQ(Depth().Settings()->Read<double>("ScaleManualStep", 0), 2.0);
    // The graph took the manual scale (with its margins) at once.
    EXPECT_DOUBLE_EQ(depth.Model().LeftAxis().step, 2.0);
    EXPECT_DOUBLE_EQ(depth.Model().LeftAxis().end, 10.5);

    // A double-click on the legend: the parameter settings open on the depth. The swatch opens
    // from the keyboard; the colour chosen is stored only when the dialog closes (Escape).
    const graphs::RectI legend = depth.Model().Plot().leftLegendBox;
    ASSERT_FALSE(legend.Empty());
    const std::uint32_t before = Depth().ColumnSettings().at(0)->Read<std::uint32_t>("PenColor", 0);
    QString selected, caption, inMetres, inFeet, backInMetres;
    std::uint32_t whileOpen = 0;
    WhenModal colours([](QWidget* w) { return w->objectName() == "colorDialog"; },
                      [](QWidget* w) {
                          auto* dialog = qobject_cast<QColorDialog*>(w);
                          dialog->setCurrentColor(QColor(1, 2, 3));
                          dialog->accept();
                      });
    WhenModal fields(Titled("Show Parameter Settings"), [&](QWidget* dialog) {
        selected = Find<QListWidget>(dialog, kFieldsList)->currentItem()->text();
        caption = Find<QGroupBox>(dialog, kFieldsPage)->title();
        // The automatic values follow the unit as soon as it is chosen.
        auto* units = Find<QComboBox>(dialog, kFieldUnitsCombo);
        const auto automaticMaximum = [&] {
            return Find<QLabel>(dialog, kScaleAutoMaximumLabel)->text();
        };
        inMetres = automaticMaximum();
        units->setCurrentText(QStringLiteral("ft"));
        inFeet = automaticMaximum();
        units->setCurrentText(QStringLiteral("m"));
        backInMetres = automaticMaximum();
        auto* swatch = Find<ui::ColorSwatch>(dialog, kFieldFirstColorSwatch);
        swatch->setFocus();
        QTest::keyClick(swatch, Qt::Key_Space);
        whileOpen = Depth().ColumnSettings().at(0)->Read<std::uint32_t>("PenColor", 0);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseDClick(&depth, Qt::LeftButton, {}, QPoint(legend.x + 3, legend.y + 3));
    ASSERT_TRUE(fields.Done());
    EXPECT_TRUE(colours.Done());
    EXPECT_EQ(selected, "Depth");
    EXPECT_EQ(caption, "Depth Settings");
    EXPECT_FALSE(inMetres.isEmpty());
    EXPECT_NE(inFeet, inMetres);
    EXPECT_EQ(backInMetres, inMetres);
    EXPECT_EQ(whileOpen, before);
    EXPECT_EQ(Depth().ColumnSettings().at(0)->Read<std::uint32_t>("PenColor", 0), 0xFF010203U);
    ASSERT_FALSE(depth.Model().Plot().left.empty());
    EXPECT_EQ(depth.Model().Plot().left.at(0).color, 0xFF010203U);  // told and redrawn

    // A double-click on the plot of the speed graph: "Graph Settings"; the graph takes the
    // legend place and the grid switch on OK.
    graphs::GraphWindow& speed = Graph(1);
    WhenModal graph(Titled("Graph Settings"), [&](QWidget* dialog) {
        Find<QComboBox>(dialog, kGraphLegendCombo)->setCurrentIndex(1);
        Find<QCheckBox>(dialog, kGraphGridCheck)->setChecked(false);
        Find<QPushButton>(dialog, 1)->click();
    });
    const graphs::GraphLayout plot = speed.Layout();
    QTest::mouseDClick(&speed, Qt::LeftButton, {},
                       QPoint(plot.plot.x + plot.plot.w / 2, plot.plot.y + plot.plot.h / 2));
    ASSERT_TRUE(graph.Done());
    EXPECT_EQ(speed.Model().Settings().legendPosition, 1);
    EXPECT_FALSE(speed.Model().Plot().showGrid);

    // The axis menu's "Graph Setup" and "Show All Settings" open the same dialogs; Cancel
    // changes nothing.
    WhenModal setup(Titled("Graph Settings"), [](QWidget* dialog) {
        Find<QComboBox>(dialog, kGraphLegendCombo)->setCurrentIndex(3);
        Find<QPushButton>(dialog, 2)->click();
    });
    speed.RunMenuCommand(graphs::GraphAxis::Left, 1002);
    EXPECT_TRUE(setup.Done());
    EXPECT_EQ(speed.Model().Settings().legendPosition, 1);
    QString all;
    WhenModal showAll(Titled("Show Parameter Settings"), [&](QWidget* dialog) {
        all = Find<QListWidget>(dialog, kFieldsList)->currentItem()->text();
        Find<QPushButton>(dialog, 2)->click();  // Close
    });
    speed.RunMenuCommand(graphs::GraphAxis::Left, 4002);
    EXPECT_TRUE(showAll.Done());
    EXPECT_EQ(all, QString::fromStdString(
                       f_.app->Data().FindField(speed.Model().Settings().left)->Title()));
    // Display settings are no change to the measurement.
    EXPECT_FALSE(f_.app->Data().Changed());
}

// The texts of the popup menu the keys open, read while it shows and then closed.
QStringList PopupTexts(const std::function<void()>& open) {
    QStringList texts;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        poll.stop();
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        menu->close();
    });
    poll.start();
    open();
    return texts;
}

// Without a mouse: Tab and Shift+Tab go from graph to graph with a visible focus, Enter opens
// the graph's settings (not the page's Enter), the menu key and Shift+F10 its menu, where every
// axis's menu is, with the scale dialog that otherwise needs a double-click on the axis.
TEST_F(GraphDialogsWindow, TheKeyboardReachesEveryGraphAndItsDialogs) {
    page_->FocusDefault();
    ASSERT_TRUE(Graph(0).hasFocus());
    QTest::keyClick(&Graph(0), Qt::Key_Tab);
    EXPECT_TRUE(Graph(1).hasFocus());
    QTest::keyClick(&Graph(1), Qt::Key_Tab);
    EXPECT_TRUE(Graph(2).hasFocus());
    QTest::keyClick(&Graph(2), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(Graph(1).hasFocus());
    // The focus frame is drawn on the screen only, over the graph's own picture.
    const QImage focused = Graph(1).grab().toImage();
    Graph(0).setFocus();
    const QImage unfocused = Graph(1).grab().toImage();
    EXPECT_NE(focused, unfocused);
    EXPECT_EQ(unfocused, Graph(1).BackBuffer().convertToFormat(unfocused.format()));
    Graph(1).setFocus();

    WhenModal settings(Titled("Graph Settings"), [](QWidget* dialog) {
        Find<QComboBox>(dialog, kGraphLegendCombo)->setCurrentIndex(2);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTest::keyClick(&Graph(1), Qt::Key_Return);
    ASSERT_TRUE(settings.Done());
    EXPECT_EQ(Graph(1).Model().Settings().legendPosition, 2);
    Graph(1).setFocus();

    const QStringList expected{
        "Left Axis (" +
            QString::fromStdString(Graph(1).Model().FieldOn(graphs::GraphAxis::Left)->Title()) +
            ")",
        "Right Axis", "Bottom Axis (Location)", "Save Graph as PNG...", "Save Graph as SVG..."};
    // The menu key reaches a widget as a context-menu event of the keyboard.
    EXPECT_EQ(PopupTexts([&] {
                  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                        Graph(1).mapToGlobal(QPoint(0, 0)));
                  QApplication::sendEvent(&Graph(1), &key);
              }),
              expected);
    EXPECT_EQ(PopupTexts([&] { QTest::keyClick(&Graph(1), Qt::Key_F10, Qt::ShiftModifier); }),
              expected);
    const auto menu = Graph(2).KeyboardMenu();
    ASSERT_EQ(menu.size(), 3U);
    const auto& left = menu[0].second;
    const auto scaleItem = std::find_if(left.begin(), left.end(), [](const graphs::MenuItem& m) {
        return m.id == graphs::kSetScaleCommand;
    });
    ASSERT_NE(scaleItem, left.end());
    EXPECT_EQ(scaleItem->text, "Set Scale...");
    // Above the list of what the axis may show.
    EXPECT_TRUE(std::find_if(left.begin(), scaleItem,
                             [](const graphs::MenuItem& m) { return m.separator; }) == scaleItem);
    QString scaleCaption;
    WhenModal scale(Titled("Set Scale"), [&](QWidget* dialog) {
        scaleCaption = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Graph(2).RunMenuCommand(graphs::GraphAxis::Left, graphs::kSetScaleCommand);
    EXPECT_TRUE(scale.Done());
    EXPECT_EQ(Depth().Settings()->Read<int>("AutoScale", 1), 1);  // cancelled
    EXPECT_FALSE(f_.app->Data().Changed());
}

// On the results page the cross-section is reached by Tab too; Enter there opens the share
// field's settings instead of accepting or collecting.
TEST_F(GraphDialogsWindow, EnterOnTheCrossSectionOpensTheShareSettingsNotThePagesEnter) {
    ASSERT_EQ(f_.runner->Run("ShowResultsPage 0").status, CommandStatus::Done);
    auto* results = qobject_cast<ui::ResultsPage*>(f_.window->VisiblePage());
    ASSERT_NE(results, nullptr);
    graphs::CrossSectionView& section = results->CrossSection();
    EXPECT_NE(section.focusPolicy() & Qt::TabFocus, 0);
    section.setFocus();
    const int stage = f_.app->Window().Stage();
    QString selected;
    WhenModal fields(Titled("Show Parameter Settings"), [&](QWidget* dialog) {
        selected = Find<QListWidget>(dialog, kFieldsList)->currentItem()->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::keyClick(&section, Qt::Key_Return);
    ASSERT_TRUE(fields.Done());
    EXPECT_EQ(selected, QString::fromStdString(
                            f_.app->Data().ProfileFields().Find("PercentDischarge")->Title()));
    EXPECT_EQ(f_.app->Window().Stage(), stage);
}

}  // namespace
}  // namespace tarvik::test
