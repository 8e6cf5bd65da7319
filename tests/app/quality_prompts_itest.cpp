// The quality findings in the station workflow's models, against the simulator: the station
// panel shows a vertical's findings and asks before one with an alert is accepted, the end of
// the measurement lists them, and the final information selects a finding's station. The
// simulated instrument is not moved, so every vertical is measured in the shallow water at the
// bank and has no velocity.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/app_workflow_fixture.h"

namespace tarvik {
namespace {

class QualityPrompts : public test::AppWorkflowTest {
  protected:
    const ScriptedUserInterface::Message* Last() const {
        return ui_.messages.empty() ? nullptr : &ui_.messages.back();
    }
};

TEST_F(QualityPrompts, AnAlertIsShownAskedAtAcceptAndListedAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({}));
    ASSERT_NO_FATAL_FAILURE(Station(5.0));
    app_.StationPanel().Fill();
    const StationPanelView& v = app_.StationPanel().View();
    EXPECT_EQ(v.meanSpeed, "\u2013");
    EXPECT_EQ(v.discharge, "0.00");  // it does count as 0, which the alert says
    ASSERT_FALSE(v.findings.empty());
    EXPECT_TRUE(v.findings.front().alert);
    EXPECT_EQ(v.findings.front().text.rfind("Alert: Vertical at 5.00 m has no mean velocity", 0),
              0u)
        << v.findings.front().text;
    // The section is still measured: neither the share of the partial total nor the missing
    // end edge is a finding yet, though the checks report both.
    for (const PanelFinding& f : v.findings) {
        EXPECT_EQ(f.text.find("carries"), std::string::npos) << f.text;
        EXPECT_EQ(f.text.find("without an edge"), std::string::npos) << f.text;
    }
    EXPECT_TRUE(std::any_of(app_.Findings().begin(), app_.Findings().end(),
                            [](const QualityFinding& f) { return f.code == "EdgeMissing"; }));

    // Accept asks, No being the default; No keeps the station to be repeated, and so does End
    // Section, which accepts it too.
    ui_.QueueAnswer(MessageAnswer::No);
    Enter();
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->caption, "Quality Alert");
    EXPECT_EQ(Last()->buttons, MessageButtons::YesNoDefaultNo);
    EXPECT_NE(Last()->text.find("has no mean velocity"), std::string::npos);
    EXPECT_NE(Last()->text.find("Accept this location all the same?"), std::string::npos);
    EXPECT_EQ(Stage(), 3);
    EXPECT_EQ(Stations(), 2);
    ui_.QueueAnswer(MessageAnswer::No);
    Refresh();
    app_.StationPanel().EndSection();
    EXPECT_EQ(Last()->caption, "Quality Alert");
    EXPECT_EQ(Stage(), 3);
    ui_.QueueAnswer(MessageAnswer::Yes);
    Enter();
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(Stations(), 2);

    ASSERT_NO_FATAL_FAILURE(Station(10.0));
    ui_.QueueAnswer(MessageAnswer::Yes);
    Refresh();
    app_.StationPanel().EndSection();
    ASSERT_EQ(Stage(), 4);
    ui_.QueueAnswer(MessageAnswer::Yes);
    EnterAt(15.0);
    ASSERT_EQ(Stage(), 6);
    const auto ending = std::find_if(ui_.messages.rbegin(), ui_.messages.rend(),
                                     [](const auto& m) { return m.caption == "End Measurement?"; });
    ASSERT_NE(ending, ui_.messages.rend());
    EXPECT_NE(ending->text.find("\n\nQuality findings ("), std::string::npos) << ending->text;
    EXPECT_NE(ending->text.find("Alert: Vertical at 10.00 m has no mean velocity"),
              std::string::npos)
        << ending->text;
    EXPECT_EQ(ending->text.find("without an edge"), std::string::npos) << ending->text;

    // The final information lists every finding; a station's row selects its station, a row
    // about the whole section selects nothing.
    app_.Information().Fill();
    const InformationView& info = app_.Information().View();
    ASSERT_TRUE(info.findingsVisible);
    ASSERT_EQ(info.findings.size(), app_.Findings().size());
    EXPECT_EQ(info.findings.front().level, "Alert");
    EXPECT_EQ(info.findings.front().location, "5.00 m");
    EXPECT_TRUE(info.findings.front().alert);
    EXPECT_NE(info.findingsTitle.find("alert(s)"), std::string::npos);
    TakeEvents();
    ASSERT_TRUE(app_.Information().SelectFinding(0));
    EXPECT_EQ(Selected(), info.findings.front().station);
    EXPECT_EQ(TakeEvents(), std::vector<int>{kEventStationOrStage});
    const auto section = std::find_if(info.findings.begin(), info.findings.end(),
                                      [](const InformationFinding& f) { return f.station < 0; });
    ASSERT_NE(section, info.findings.end());  // too few verticals
    EXPECT_EQ(section->location, "section");
    EXPECT_FALSE(
        app_.Information().SelectFinding(static_cast<int>(section - info.findings.begin())));
    EXPECT_EQ(Selected(), info.findings.front().station);
    EXPECT_EQ(Stage(), 6);
}

// Before the transect, nothing is listed.
TEST_F(QualityPrompts, TheInformationBeforeTheTransectListsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    app_.Information().Fill();
    EXPECT_FALSE(app_.Information().View().findingsVisible);
    EXPECT_TRUE(app_.Information().View().findings.empty());
}

}  // namespace
}  // namespace tarvik
