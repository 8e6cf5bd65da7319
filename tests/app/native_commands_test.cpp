#include "app/native_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "app/application.h"
#include "app/command_table.h"
#include "app/scripted_user_interface.h"

namespace tarvik {
namespace {

bool IsRegisteredCommand(const std::string& name) {
    return std::any_of(kCommandTable.begin(), kCommandTable.end(),
                       [&](const CommandEntry& e) { return e.name == name; });
}

// The buttons of the shipped menu panel, by their element id, with the identifier each raises.
std::map<std::string, int> MenuButtons() {
    std::ifstream in(TARVIK_SOURCE_DIR "/resources/Views/Menu.htm");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex button(R"re(<button id="([a-z]+)" data-native="([0-9]+)")re");
    std::map<std::string, int> buttons;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), button);
         it != std::sregex_iterator(); ++it)
        buttons[(*it)[1].str()] = std::stoi((*it)[2].str());
    return buttons;
}

// What a button of the menu panel does is the command its caption names, and that command is
// one the commander holds (else the click would end in "Invalid command").
TEST(NativeCommands, TheMenuPanelsButtonsRunTheCommandsTheyName) {
    const std::map<std::string, int> buttons = MenuButtons();
    const std::pair<const char*, const char*> expected[] = {
        {"open", "OpenFile"},   {"save", "SaveFile"},         {"saveas", "SaveFileAs"},
        {"print", "Print"},     {"export", "ExportData"},     {"report", "ViewReport"},
        {"connect", "Connect"}, {"disconnect", "Disconnect"},
    };
    for (const auto& [button, command] : expected) {
        SCOPED_TRACE(button);
        ASSERT_EQ(buttons.count(button), 1u);
        EXPECT_EQ(NativeCommandText(buttons.at(button)), command);
        EXPECT_TRUE(IsRegisteredCommand(command));
    }
    // The popup buttons run nothing themselves; nor do a separator's 0 and an unknown number.
    for (const char* popup : {"processing", "tools", "help"}) {
        ASSERT_EQ(buttons.count(popup), 1u) << popup;
        EXPECT_EQ(NativeCommandText(buttons.at(popup)), "") << popup;
    }
    EXPECT_EQ(NativeCommandText(0), "");
    EXPECT_EQ(NativeCommandText(4711), "");
}

// Every item of every popup either runs a command the commander holds or is one of the
// window's own actions, and its command is the one its identifier answers with.
TEST(NativeCommands, EveryPopupItemRunsARegisteredCommandOrAWindowAction) {
    ScriptedUserInterface ui;
    Application app(ui, {});
    app.Initialise();
    std::vector<PopupItem> pending;
    for (int popup : {kPopupTools, kPopupProcessing, kPopupHelp}) {
        const auto items = NativePopup(popup, app.Natives());
        EXPECT_FALSE(items.empty()) << popup;
        pending.insert(pending.end(), items.begin(), items.end());
    }
    int leaves = 0;
    while (!pending.empty()) {
        const PopupItem item = pending.back();
        pending.pop_back();
        if (!item.submenu.empty()) {
            EXPECT_EQ(item.command, "") << item.text;
            pending.insert(pending.end(), item.submenu.begin(), item.submenu.end());
            continue;
        }
        if (item.id == 0)  // a separator
            continue;
        ++leaves;
        SCOPED_TRACE(item.text);
        const NativeAnswer answer = AnswerNative(item.id, app.Natives());
        if (answer.kind == NativeAnswer::Kind::WindowAction) {
            EXPECT_EQ(item.command, "");
        } else {
            EXPECT_EQ(answer.kind, NativeAnswer::Kind::Command);
            EXPECT_EQ(item.command, answer.command);
            EXPECT_TRUE(IsRegisteredCommand(item.command)) << item.command;
        }
    }
    EXPECT_GT(leaves, 0);
    // The identifier of the dialog of all field settings, on no button or popup, too.
    EXPECT_TRUE(IsRegisteredCommand(NativeCommandText(kShowFieldSettingsDialog)));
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
