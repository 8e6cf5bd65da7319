// The program settings as page scripts reach them through the "Application" object.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/scripted_user_interface.h"
#include "ui/web/application_object.h"
#include "ui/web/settings_object.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {
namespace {

struct PageSettings : ::testing::Test {
    PageSettings() : app(ui, {}), runner(app) {
        app.Initialise();
        object = std::make_unique<ApplicationObject>(app, runner, nullptr);
    }
    SettingsObject* Settings() { return qobject_cast<SettingsObject*>(object->Settings()); }

    ScriptedUserInterface ui;
    Application app;
    CommandRunner runner;
    std::unique_ptr<ApplicationObject> object;
};

TEST_F(PageSettings, APageReadsAndEditsTheProgramsOwnTree) {
    SettingsObject* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Count(), app.Settings()->Count());
    EXPECT_EQ(settings->Item(QStringLiteral("Version")).toInt(), 2);
    app.Settings()->CreateNode("Display")->SetItem("UnitSystem", Variant(std::uint8_t{1}));

    auto* display = qobject_cast<SettingsObject*>(settings->At(QStringLiteral("Display")));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display, settings->At(QStringLiteral("Display")));  // one object per node
    EXPECT_EQ(settings->At(QStringLiteral("Version")), nullptr);  // a value is no node
    EXPECT_EQ(settings->Item(QStringLiteral("Display")), QVariant());
    EXPECT_EQ(settings->Item(99), QVariant());

    // An edit lands in the program's tree, in the type the value had.
    display->SetItem(QStringLiteral("UnitSystem"), 0);
    const Variant units = app.Settings()->At("Display")->GetItemValue("UnitSystem", Variant());
    EXPECT_EQ(units.Type(), VarType::UInt8);
    EXPECT_EQ(units.ToInt32(), 0);
    display->SetItem(QStringLiteral("LocationName"), QStringLiteral("Vertical"));
    EXPECT_EQ(app.StationNoun(), "Vertical");
}

TEST_F(PageSettings, WritingReplacesTheTreeAndAnObjectThatIsNoTreeLeavesItEmpty) {
    auto other = Collection::Create();
    other->CreateNode("Display")->SetItem("LocationName", Variant("Panel"));
    SettingsObject replacement(other, nullptr);
    object->SetSettings(&replacement);
    EXPECT_EQ(app.Settings(), other);
    EXPECT_EQ(app.StationNoun(), "Panel");
    EXPECT_EQ(Settings()->Count(), 1);

    QObject not_a_tree;
    object->SetSettings(&not_a_tree);
    EXPECT_EQ(app.Settings()->Count(), 0);
    EXPECT_EQ(Settings()->Count(), 0);
}

}  // namespace
}  // namespace tarvik::ui
