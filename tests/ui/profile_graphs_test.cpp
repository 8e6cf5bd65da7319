// The station panel's profile graphs keep a crew's change between runs: what they store at
// close is what the next window reads.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/scripted_user_interface.h"
#include "graphs/view/graph_window.h"
#include "ui/panels/profile_graphs.h"

namespace tarvik::ui {
namespace {

TEST(ProfileGraphs, AChangeMadeOnAGraphSurvivesTheNextCreation) {
    ScriptedUserInterface ui;
    Application app(ui, {});
    app.Initialise();
    {
        ProfileGraphs first(app);
        EXPECT_EQ(first.Graph(1).Model().Settings().left, "CellLocation");
        first.Graph(1).RunMenuCommand(graphs::GraphAxis::Left, 3001);  // "None"
        ASSERT_EQ(first.Graph(1).Model().Settings().left, "None");
        first.StoreSettings();
    }
    // Saved and read back as the settings file is between runs.
    const CollectionPtr reloaded = Collection::Deserialize(app.Settings()->Serialize());
    ASSERT_NE(reloaded, nullptr);
    app.SetSettings(reloaded);
    ProfileGraphs second(app);
    EXPECT_EQ(second.Graph(1).Model().Settings().left, "None");
    EXPECT_EQ(second.Graph(0).Model().Settings().left, "CellLocation");
    EXPECT_EQ(second.Graph(0).Model().Settings().bottom, "Amplitude");
    EXPECT_EQ(second.Graph(1).Model().Settings().bottom, "CorrectedSpeed");
}

}  // namespace
}  // namespace tarvik::ui
