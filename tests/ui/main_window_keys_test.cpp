/*
 * Sends key presses to the main window and to the widget inside its web page, then checks which
 * page shows. It also asks the current page's key table directly which command a key would run,
 * without pressing that key.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWebEngineView>

#include "ui/support/window_fixture.h"
#include "ui/web/html_page.h"

namespace tarvik::ui {
namespace {

TEST(MainWindowKeys, AGlobalKeyRunsItsCommandOnTheWindow) {
    test::WindowFixture desk;
    MainWindow& window = *desk.window;
    ASSERT_EQ(window.VisiblePage(), &window.Html());

    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);  // ShowDataPage
    EXPECT_NE(window.VisiblePage(), &window.Html());
    EXPECT_NE(window.VisiblePage(), nullptr);

    QTest::keyClick(&window, Qt::Key_Home, Qt::AltModifier);  // ShowStartPage
    EXPECT_EQ(window.VisiblePage(), &window.Html());
    EXPECT_EQ(desk.app->Window().HtmlPage(), "Start.htm");
}

TEST(MainWindowKeys, AKeyTypedIntoTheWebPageStillReachesTheTables) {
    test::WindowFixture desk;
    MainWindow& window = *desk.window;
    QWebEngineView& view = window.Html().View();
    // The page's own widget (the view's render widget once it is there) has the focus.
    QWidget* inner = view.focusProxy() != nullptr ? view.focusProxy() : &view;
    inner->setFocus();
    // The key goes to the inner widget and not to the window, so the shortcut must work even when
    // web content has the focus.
    QTest::keyClick(inner, Qt::Key_D, Qt::ControlModifier);
    EXPECT_NE(window.VisiblePage(), &window.Html());
}

TEST(MainWindowKeys, TheStationTableHoldsOnlyWhileStationResultsShow) {
    test::WindowFixture desk;
    MainWindow& window = *desk.window;
    const QKeyCombination next(Qt::NoModifier, Qt::Key_PageDown);
    EXPECT_FALSE(window.PageKeys().CommandFor(next).has_value());

    desk.runner->Run("ShowResultsPage 3");
    EXPECT_EQ(window.PageKeys().CommandFor(next), "NextStation");

    // Leaving the results page must take the station keys away again, so Page Down has no command
    // there.
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(window.PageKeys().CommandFor(next).has_value());
}

}  // namespace
}  // namespace tarvik::ui
