#include "app/native_commands.h"

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/scripted_user_interface.h"

namespace tarvik {
namespace {

TEST(NativeCommands, ButtonsAndPopupItemsRunTheirCommandTexts) {
    const std::pair<int, const char*> cases[] = {
        {270, "Connect"},
        {271, "Disconnect"},
        {1012, "OpenFile"},
        {1084, "SaveFile"},
        {274, "Print"},
        {276, "ExportData"},
        {1086, "ViewReport"},
        {1002, "ShowDischargeRatingDialog"},
        {1003, "ShowApplicationSettings"},
        {2501, "VelocityReferenceSystem"},
        {2502, "VelocityReferenceBottomTrack"},
        {2002, "ShowSoundSpeed"},
        {2003, "ShowProfileExtrapolation"},
        {2004, "ShowSNRCutoff"},
        {3002, "QuickStartGuide"},
        {3003, "HelpAbout"},
        {1119, "ShowAllFieldSettings"},
        {277, ""},
        {0, ""},
        {1116, ""},
    };
    for (const auto& [id, command] : cases)
        EXPECT_EQ(NativeCommandText(id), command) << id;
}

TEST(NativeCommands, TheProcessingPopupMarksTheVelocityReference) {
    ScriptedUserInterface ui;
    Application app(ui, {});
    app.Initialise();
    const std::vector<PopupItem> items = NativePopup(kPopupProcessing, app.Natives());
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "Velocity Reference");
    ASSERT_EQ(items[0].submenu.size(), 2u);
    EXPECT_EQ(items[0].submenu[0].text, "System");
    EXPECT_EQ(items[0].submenu[1].text, "Bottom-Track");
    const std::int32_t reference = app.VelocityReference();
    EXPECT_EQ(items[0].submenu[0].checked, reference == 0);
    EXPECT_EQ(items[0].submenu[1].checked, reference == 1);
    EXPECT_EQ(items[3].text, "SNR Threshold");

    const std::vector<PopupItem> help = NativePopup(kPopupHelp, app.Natives());
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[1].id, 0);  // the separator
    EXPECT_EQ(help[2].text, "About Tarvik Mode");
    EXPECT_EQ(help[2].command, "HelpAbout");
    EXPECT_TRUE(NativePopup(270, app.Natives()).empty());
}

// The window asks once what an identifier is.
TEST(NativeCommands, OneAnswerSaysWhatAnIdentifierIs) {
    ScriptedUserInterface ui;
    Application app(ui, {});
    app.Initialise();
    using Kind = NativeAnswer::Kind;
    const struct {
        int id;
        Kind kind;
        const char* command;
    } cases[] = {
        {kPopupTools, Kind::Popup, ""},
        {kPopupProcessing, Kind::Popup, ""},
        {270, Kind::Command, "Connect"},
        {2004, Kind::Command, "ShowSNRCutoff"},
        {kDiagnostics, Kind::WindowAction, ""},
        {kShowFieldSettings, Kind::WindowAction, ""},
        {4711, Kind::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const NativeAnswer answer = AnswerNative(c.id, app.Natives());
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.command, c.command);
        EXPECT_EQ(answer.popup.empty(), c.kind != Kind::Popup);
    }
    // Asking runs nothing.
    for (const std::string& call : ui.calls)
        EXPECT_EQ(call.rfind("ShowSettingsTree", 0), std::string::npos) << call;
}

TEST(NativeCommands, TheSettingsViewerActionsShowTheirTitledTrees) {
    ScriptedUserInterface ui;
    Application app(ui, {});
    app.Initialise();
    EXPECT_TRUE(RunWindowAction(app.Natives(), kShowProgramSettings));
    EXPECT_TRUE(RunWindowAction(app.Natives(), kShowInstrumentSettings));
    EXPECT_TRUE(RunWindowAction(app.Natives(), kShowFieldSettings));
    EXPECT_FALSE(RunWindowAction(app.Natives(), 270));
    ASSERT_GE(ui.calls.size(), 3u);
    const auto n = ui.calls.size();
    EXPECT_EQ(ui.calls[n - 3].rfind("ShowSettingsTree Application Settings", 0), 0u);
    EXPECT_EQ(ui.calls[n - 2].rfind("ShowSettingsTree System Settings (2 items)", 0), 0u);
    EXPECT_EQ(ui.calls[n - 1].rfind("ShowSettingsTree AllSettings (2 items)", 0), 0u);
}

}  // namespace
}  // namespace tarvik
