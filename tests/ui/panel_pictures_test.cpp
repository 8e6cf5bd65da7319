// The panels' small windows on their own: the depth schematic and the progress clock probed
// pixel by pixel, the pulse running on its timer, the photo's fit and its full-size window, the
// pop-up tip's size, and the help panel with a present and a missing topic.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "support/test_dir.h"
#include "ui/panels/depth_schematic_widget.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/image_view_widget.h"
#include "ui/panels/number_tip.h"
#include "ui/panels/progress_clock_widget.h"
#include "ui/panels/tip_window.h"

namespace tarvik::test {
namespace {

using ui::DepthSchematicWidget;

QColor At(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// A 202 x 202 window: a 200 x 200 drawing whose rows are known (bed 191, water surface 18,
// ice 8 to 28, slush bottom 38, transducer 48).
struct Schematic {
    Schematic() { widget.resize(202, 202); }
    DepthSchematicWidget widget;
};

// The first argument of UpdateDrawing picks the surface: 0 is open water, 1 ice, 2 slush as well.
// The second picks the dimension that gets the arrow, 0 for none, and the third shows the
// transducer with its beams.
TEST(DepthSchematicWidget, WaterBedAndSurfaceConditionShowWhereTheyBelong) {
    Schematic s;
    s.widget.UpdateDrawing(0, 0, true);
    QImage open = s.widget.Frame();
    EXPECT_EQ(At(open, 100, 196), QColor(128, 128, 128));  // bed
    const QColor deep = At(open, 30, 170);
    EXPECT_GT(deep.blue(), deep.red() + 80);         // dark water near the bed
    EXPECT_EQ(At(open, 40, 12), QColor(Qt::white));  // above the water, no ice
    // Slush is drawn as (0, 255, 255), with no red at all, so a red part above 100 tells water
    // from slush at the same point.
    EXPECT_GT(At(open, 40, 33).red(), 100);          // water, not slush

    s.widget.UpdateDrawing(1, 0, true);
    const QImage ice = s.widget.Frame();
    EXPECT_NE(At(ice, 40, 12), QColor(Qt::white));  // the ice block
    // Column 40 meets the ice and column 70 the hole, both in row 12, which lies between the ice
    // top at 8 and the water surface at 18.
    EXPECT_EQ(At(ice, 70, 12), QColor(Qt::white));  // the hole through it
    EXPECT_GT(At(ice, 40, 33).red(), 100);          // no slush with ice only

    s.widget.UpdateDrawing(2, 0, true);
    const QImage slush = s.widget.Frame();
    EXPECT_EQ(At(slush, 40, 33), QColor(0, 255, 255));
    // Column 180 lies on the far side of the drawing, so the slush must reach across and not just
    // fill the left part.
    EXPECT_EQ(At(slush, 180, 33), QColor(0, 255, 255));
}

// The arrow runs in column 1 over the rows of its dimension. Row 20 is inside the ice thickness (8
// to 28) and row 60 is not, while rows 60 and 150 both lie in the water depth (18 to 191).
TEST(DepthSchematicWidget, TheArrowMarksOnlyTheHighlightedDimension) {
    Schematic s;
    s.widget.UpdateDrawing(2, 3, true);  // ice thickness: rows 8 to 28
    QImage img = s.widget.Frame();
    EXPECT_EQ(At(img, 1, 20), QColor(Qt::red));
    EXPECT_NE(At(img, 1, 60), QColor(Qt::red));
    s.widget.UpdateDrawing(2, 1, true);  // water depth: rows 18 to 191
    img = s.widget.Frame();
    EXPECT_EQ(At(img, 1, 60), QColor(Qt::red));
    EXPECT_EQ(At(img, 1, 150), QColor(Qt::red));
    s.widget.UpdateDrawing(2, 0, true);
    img = s.widget.Frame();
    EXPECT_NE(At(img, 1, 60), QColor(Qt::red));
}

TEST(DepthSchematicWidget, BeamsOnlyWithTheTransducer) {
    Schematic s;
    s.widget.UpdateDrawing(0, 0, true);
    // Row 120 lies between the transducer at 48 and the bed at 191, so only water and the beam can
    // colour this point. The two frames differ in nothing but the third argument.
    const QColor with = At(s.widget.Frame(), 100, 120);  // inside the middle beam
    s.widget.UpdateDrawing(0, 0, false);
    const QColor without = At(s.widget.Frame(), 100, 120);
    // The beams lighten the water they cross.
    EXPECT_GT(with.red(), without.red() + 20);
}

// Counts the pixels that differ, adding one for each unequal pair. Both images are brought to one
// format first, so that a different storage or alpha does not count. The loops follow the size of
// a, so b must be at least as large.
int DifferingPixels(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col)
            n += x.pixel(col, row) != y.pixel(col, row);
    }
    return n;
}

TEST(DepthSchematicWidget, ThePulseRunsDownTheBeamsUntilStopped) {
    Schematic s;
    s.widget.show();
    // The widget's starting drawing, taken before any UpdateDrawing. It equals the one for (2, 0,
    // true), and the last check of this test relies on that.
    const QImage still = s.widget.Frame();
    s.widget.StartPulse();
    EXPECT_EQ(DifferingPixels(still, s.widget.Frame()), 0);  // nothing before the first tick
    // A fifth of the way down, the arc is clear of the transducer and long enough to change more
    // than 20 pixels.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.widget.Model().PulsePosition() >= 0.2; }, 5000));
    const QImage pulsing = s.widget.Frame();
    EXPECT_GT(DifferingPixels(still, pulsing), 20);
    // The arc sits in the beam region, below the transducer.
    for (int row = 0; row < 48; ++row) {
        for (int col = 0; col < pulsing.width(); ++col) {
            // ASSERT ends the test at the first wrong pixel; EXPECT could report thousands of
            // them.
            ASSERT_EQ(pulsing.pixel(col, row),
                      still.convertToFormat(QImage::Format_RGB32).pixel(col, row))
                << col << "," << row;
        }
    }
    // Input changes wait for the pulse to stop.
    s.widget.UpdateDrawing(0, 1, true);
    // The water depth arrow would be red in row 60, but it is held back while the pulse runs.
    // StopPulse alone brings it out below, without a second UpdateDrawing, so the change made
    // meanwhile is kept and not lost.
    EXPECT_NE(At(s.widget.Frame(), 1, 60), QColor(Qt::red));
    s.widget.StopPulse();
    EXPECT_FALSE(s.widget.Model().PulseRunning());
    EXPECT_EQ(At(s.widget.Frame(), 1, 60), QColor(Qt::red));
    // Back to the starting state: no difference means that the pulse has left no trace in the
    // drawing.
    s.widget.UpdateDrawing(2, 0, true);
    EXPECT_EQ(DifferingPixels(still, s.widget.Frame()), 0);
}

TEST(ProgressClockWidget, FillsClockwiseFromTwelve) {
    ui::ProgressClockWidget clock;
    clock.resize(200, 200);  // disc: (0, 10) 180 x 180, centre (90, 100)
    const QColor blue(0, 0, 255), grey(220, 220, 220), white(Qt::white);
    // One point in the middle of each quarter, 40 pixels across and 40 up or down from the centre.
    // That is about 57 pixels out, well inside the radius of 90, so neither the outline nor a
    // quarter's border comes near.
    const QPoint upper_right(130, 60), lower_right(130, 140), lower_left(50, 140),
        upper_left(50, 60);

    clock.SetProgress(0.0);
    EXPECT_EQ(clock.Frame().pixelColor(upper_right), blue);
    EXPECT_EQ(clock.Frame().pixelColor(195, 100), white);

    // Grey is the time passed and blue the time left. A quarter turn ends at three o'clock and has
    // swept just the upper right point, which lies at 45 degrees.
    clock.SetProgress(0.25);
    EXPECT_EQ(clock.Frame().pixelColor(upper_right), grey);
    EXPECT_EQ(clock.Frame().pixelColor(lower_right), blue);
    EXPECT_EQ(clock.Frame().pixelColor(lower_left), blue);
    EXPECT_EQ(clock.Frame().pixelColor(upper_left), blue);

    // 0.8 of a turn is 288 degrees: past the lower left point at 225, short of the upper left one
    // at 315.
    clock.SetProgress(0.8);
    EXPECT_EQ(clock.Frame().pixelColor(lower_left), grey);
    EXPECT_EQ(clock.Frame().pixelColor(upper_left), blue);

    // Progress beyond the end is held at 1.0, so the disc stays full and does not start a second
    // round.
    clock.SetProgress(1.3);
    EXPECT_DOUBLE_EQ(clock.Progress(), 1.0);
    for (const QPoint p : {upper_right, lower_right, lower_left, upper_left})
        EXPECT_EQ(clock.Frame().pixelColor(p), grey);
    // The outline.
    EXPECT_EQ(clock.Frame().pixelColor(90, 10), QColor(Qt::black));
}

TEST(ImageViewWidget, APhotoFitsItsAreaAndOpensAtFullSize) {
    QWidget top;
    top.resize(300, 300);
    auto* view = new ui::ImageViewWidget(&top);
    view->setGeometry(0, 0, 104, 104);  // the area: (2, 2) 100 x 100
    top.show();
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // The photo shrinks to a quarter, 400 x 300 to 100 x 75, and the 25 rows left over are split
    // above and below. It covers rows 14 to 88, so rows 15 and 87 are red while 12 and 90 are not.
    ASSERT_TRUE(view->SetImage(photo));
    const QImage shown = view->grab().toImage();
    // Drawn 100 x 75 at (2, 14).
    EXPECT_EQ(shown.pixelColor(50, 15), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(50, 87), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(50, 12), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(50, 90), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(3, 50), QColor(Qt::red));

    QTest::mouseClick(view, Qt::LeftButton);
    QDialog* picture = view->PictureWindow();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    QTest::keyClick(picture, Qt::Key_Escape);
    // The pointer becomes null some time after Escape, once the events have run, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->PictureWindow() == nullptr; }, 5000));

    // No photo: nothing to open.
    ASSERT_TRUE(view->SetImage(QImage()));
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_EQ(view->PictureWindow(), nullptr);
}

TEST(TipWindow, SizedByItsTexts) {
    ui::TipWindow tip;
    QFont regular(QStringLiteral("Arial"));
    regular.setPixelSize(14);
    const QString text = QStringLiteral("Value out of range");
    // Measured with the font and wrap width that the tip is expected to use. If Arial is replaced
    // by another font, both sides change alike and the sizes still agree.
    const QRect one_line =
        QFontMetrics(regular).boundingRect(QRect(0, 0, 380, 10000), Qt::TextWordWrap, text);

    tip.SetText(QString(), text);
    // The margins add 10 pixels to the height and 20 to the width, which is why wrapped text of at
    // most 380 pixels gives a tip of at most 400.
    EXPECT_EQ(tip.height(), one_line.height() + 10);
    EXPECT_EQ(tip.width(), one_line.width() + 20);

    tip.SetText(QStringLiteral("Depth"), text);
    const QSize with_title = tip.size();
    EXPECT_GT(with_title.height(), one_line.height() + 15);
    // The odd size serves as a marker: had the second SetText measured again, the tip would have
    // gone back to its fitted size.
    tip.resize(10, 10);
    tip.SetText(QStringLiteral("Depth"), text);  // the same texts: left alone
    EXPECT_EQ(tip.size(), QSize(10, 10));

    // A long text wraps at 380 pixels.
    tip.SetText(QString(), text.repeated(10));
    EXPECT_LE(tip.width(), 400);
    EXPECT_GT(tip.height(), 2 * one_line.height());
}

TEST(TipWindow, ShowsUnderTheControlWithoutTakingTheFocus) {
    QWidget top;
    top.resize(300, 200);
    auto* field = new QWidget(&top);
    field->setFocusPolicy(Qt::StrongFocus);
    field->setGeometry(20, 20, 100, 24);
    top.show();
    QApplication::setActiveWindow(&top);
    ui::TipWindow tip;
    tip.ShowFor(field, QString(), QStringLiteral("Too deep"));
    EXPECT_TRUE(tip.isVisible());
    // The field is 100 x 24, so (50, 24) is the middle of its lower edge.
    EXPECT_EQ(tip.pos(), field->mapToGlobal(QPoint(50, 24)));
    EXPECT_EQ(tip.grab().toImage().pixelColor(tip.width() / 2, tip.height() - 1),
              QColor(Qt::black));  // the frame
    EXPECT_EQ(tip.grab().toImage().pixelColor(5, tip.height() / 2), QColor(255, 255, 208));
}

TEST(NumberTip, LeavingAnInputThatIsNoNumberShowsTheTipUnderIt) {
    QWidget top;
    top.resize(300, 200);
    auto* depth = new QLineEdit(&top);
    auto* other = new QLineEdit(&top);
    depth->setGeometry(10, 10, 100, 24);
    other->setGeometry(10, 60, 100, 24);
    ui::NumberTip numbers({depth}, NumberKind::Decimal, &top);
    top.show();
    QApplication::setActiveWindow(&top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));

    for (const char* good : {"", "2.35", "-0.5"}) {
        depth->setText(QString::fromLatin1(good));
        depth->setFocus();
        other->setFocus();
        EXPECT_FALSE(numbers.Tip().isVisible()) << good;
    }
    depth->setFocus();
    QTest::keyClicks(depth, QStringLiteral("2,3m"));
    other->setFocus();
    ASSERT_TRUE(numbers.Tip().isVisible());
    EXPECT_EQ(numbers.Tip().Text(), QString::fromLatin1(kNotANumber));
    EXPECT_EQ(numbers.Tip().pos(), depth->mapToGlobal(QPoint(50, 24)));
    // Typing again hides it.
    depth->setFocus();
    QTest::keyClick(depth, Qt::Key_Backspace);
    EXPECT_FALSE(numbers.Tip().isVisible());
}

TEST(HelpPanel, ShowsTheTopicPageAndSaysPlainlyWhenItIsMissing) {
    // The panel gets a folder of its own with a single page, so the result does not depend on the
    // shipped help.
    const std::filesystem::path folder = TestPath("Help");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "SiteName.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html "
           "xmlns=\"http://www.w3.org/1999/xhtml\"><body><h3>Site Name</h3><p>The gauging "
           "station.</p></body></html>\n";
    ui::HelpPanelWidget help(folder);
    help.ShowTopic(QStringLiteral("SiteName"));
    EXPECT_TRUE(help.TopicFound());
    EXPECT_EQ(help.Topic(), QStringLiteral("SiteName"));
    // The path is absolute and brings its own leading slash, which makes the address begin with
    // three.
    EXPECT_EQ(help.Address(), QStringLiteral("file://") +
                                  QString::fromStdString((folder / "SiteName.xml").string()));
    EXPECT_TRUE(help.toPlainText().contains(QStringLiteral("The gauging station.")));
    EXPECT_FALSE(help.toPlainText().contains(QStringLiteral("<?xml")));

    // A missing page replaces the one shown before with a text that names the topic, so the old
    // help does not stay under a new control.
    help.ShowTopic(QStringLiteral("NoSuchTopic"));
    EXPECT_FALSE(help.TopicFound());
    EXPECT_TRUE(help.toPlainText().contains(QStringLiteral("No help is available")));
    EXPECT_TRUE(help.toPlainText().contains(QStringLiteral("NoSuchTopic")));
}

}  // namespace
}  // namespace tarvik::test
