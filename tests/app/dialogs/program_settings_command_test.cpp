// "ShowApplicationSettings" on the scripted window: what the dialog stored is what the program
// shows next, the noun in every station label (an empty one reads as "Location") and the unit
// system in the instrument settings, without marking the measurement modified.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/program_settings_model.h"
#include "app/scripted_user_interface.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

TEST(ProgramSettingsCommand, TheNounAndTheUnitsTakeEffectAfterOk) {
    ScriptedUserInterface ui;
    Application app(ui, Application::Options{test::TestDir(), test::TestDir(), nullptr});
    app.Initialise();
    std::vector<int> events;
    const int cookie = app.Data().Events().Advise([&](int code, std::int32_t, std::int32_t) {
        events.push_back(code);
        return 0;
    });
    struct Case {
        const char* typed;
        int units;
        const char* noun;  // the station noun afterwards
    };
    for (const Case& c : {Case{"Transect point", 0, "Transect point"}, Case{"", 0, "Location"},
                          Case{"  ", 1, "Location"}, Case{"Panel", 1, "Panel"}}) {
        SCOPED_TRACE(c.typed);
        ui.OnDialog(kDialogProgramSettings, [&](const DialogContext& context) {
            ProgramSettingsModel model(context);
            ProgramSettingsValues v = model.Load();
            v.noun = c.typed;
            v.units = c.units;
            EXPECT_EQ(model.Save(v), std::nullopt);
            return DialogResult::Ok;
        });
        events.clear();
        EXPECT_EQ(app.Run("ShowApplicationSettings").status, CommandStatus::Done);
        EXPECT_EQ(app.StationNoun(), c.noun);
        app.StationPanel().Fill();
        EXPECT_EQ(app.StationPanel().View().header, std::string("   ") + c.noun + " Information");
        EXPECT_EQ(app.System().UnitSystem(), c.units);
        EXPECT_EQ(events, std::vector<int>{kEventDataSet});
        EXPECT_FALSE(app.Data().Changed());
    }
    // Cancel stores nothing and tells nothing.
    ui.OnDialog(kDialogProgramSettings, [](const DialogContext& context) {
        ProgramSettingsModel model(context);
        return DialogResult::Cancel;
    });
    events.clear();
    app.Run("ShowApplicationSettings");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(app.StationNoun(), "Panel");
    app.Data().Events().Unadvise(cookie);
}

}  // namespace
}  // namespace tarvik
