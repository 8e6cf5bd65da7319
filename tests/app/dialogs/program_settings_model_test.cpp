// The program settings dialog's model: what it loads from the program settings, what OK stores,
// the report languages of the language folder, and the language setter's refusal.
#include "app/dialogs/program_settings_model.h"

#include <gtest/gtest.h>

#include "app/dialogs/dialog_context.h"
#include "app/scripted_user_interface.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

constexpr const char* kGoodXml = "<?xml version=\"1.0\"?><Report><Title>x</Title></Report>";

class ProgramSettingsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(languages_);
        std::filesystem::create_directories(reports_);
        test::WriteFileBytes(languages_ / "English.xml", kGoodXml);
        test::WriteFileBytes(languages_ / "German.xml", kGoodXml);
        test::WriteFileBytes(languages_ / "Broken.xml", "<Report><Title>");
        test::WriteFileBytes(languages_ / "notes.txt", kGoodXml);
        std::filesystem::create_directories(languages_ / "Folder.xml");
        // The program's own folder adds its languages; the per-user file of a name wins.
        std::filesystem::create_directories(installed_);
        test::WriteFileBytes(installed_ / "Finnish.xml", kGoodXml);
        test::WriteFileBytes(installed_ / "English.xml", "not XML");
        context_.programSettings = settings_;
        context_.ui = &ui_;
        context_.reportsFolder = reports_;
        context_.languages = {languages_, installed_};
    }
    std::string Stored(const char* node, const char* key) const {
        const CollectionPtr n = settings_->CreateNode(node);
        return n->Has(key) ? n->GetItemValue(key, Variant()).ToText() : "(none)";
    }

    CollectionPtr settings_ = Collection::Create();
    ScriptedUserInterface ui_;
    std::filesystem::path languages_ = test::TestPath("MultiLanguage2");
    std::filesystem::path installed_ = test::TestPath("Installed");
    std::filesystem::path reports_ = test::TestPath("Reports");
    DialogContext context_;
};

TEST_F(ProgramSettingsDialog, LoadsDefaultsAndStoredValues) {
    ProgramSettingsModel empty(context_);
    EXPECT_EQ(empty.Languages(),
              (std::vector<std::string>{"Broken", "English", "Finnish", "German"}));
    EXPECT_EQ(ProgramSettingsModel::Nouns(),
              (std::vector<std::string>{"Location", "Panel", "Position", "Station", "Vertical"}));
    EXPECT_EQ(empty.Load(),
              (ProgramSettingsValues{1, "Location", (reports_ / "Report.htm").string(), 1}));
    for (const char* node : {"Measurement", "Display", "Report"})
        EXPECT_TRUE(settings_->IsNode(node)) << node;

    const CollectionPtr display = settings_->CreateNode("Display");
    display->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    display->SetItem("LocationName", Variant("Transect point"));
    const CollectionPtr report = settings_->CreateNode("Report");
    report->SetItem("ReportPath", Variant("/srv/reports/Summary.htm"));
    report->SetItem("Language", Variant("German"));
    ProgramSettingsModel stored(context_);
    EXPECT_EQ(stored.Load(),
              (ProgramSettingsValues{0, "Transect point", "/srv/reports/Summary.htm", 3}));
    // The language is matched exactly: "german" has no file of that name.
    report->SetItem("Language", Variant("german"));
    EXPECT_EQ(ProgramSettingsModel(context_).Load().language, -1);
}

TEST_F(ProgramSettingsDialog, OkStoresWhatWasTypedAndTellsAUnitChange) {
    struct Case {
        const char* name;
        ProgramSettingsValues values;
        const char* units;  // stored UnitSystem afterwards
        bool changed;
        const char* language;  // stored Language afterwards
    };
    const std::string path = (reports_ / "Report.htm").string();
    const std::vector<Case> cases = {
        {"as loaded", {1, "Location", path, 1}, "(none)", false, "English"},
        {"English", {0, "Vertical", "/srv/Other.htm", 3}, "0", true, "German"},
        // Metric, English and Metric again before OK is no change.
        {"back to metric", {1, "Station", path, 1}, "(none)", false, "English"},
        {"typed noun, no language", {1, "Transect point", path, -1}, "(none)", false, "English"},
        {"empty noun", {1, "", path, 1}, "(none)", false, "English"},
        {"installed language", {1, "Panel", path, 2}, "(none)", false, "Finnish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_ = Collection::Create();
        settings_->CreateNode("Report")->SetItem("Language", Variant("English"));
        context_.programSettings = settings_;
        context_.outcome = {};
        ProgramSettingsModel model(context_);
        EXPECT_EQ(model.Save(c.values), std::nullopt);
        EXPECT_EQ(model.UnitsChanged(), c.changed);
        EXPECT_EQ(context_.outcome.value.ToBool(), c.changed);
        EXPECT_EQ(Stored("Display", "UnitSystem"), c.units);
        if (c.changed) {
            EXPECT_EQ(settings_->At("Display")->GetItemValue("UnitSystem", Variant()).Type(),
                      VarType::UInt8);
        }
        EXPECT_EQ(Stored("Display", "LocationName"), c.values.noun);
        EXPECT_EQ(Stored("Report", "ReportPath"), c.values.reportPath);
        EXPECT_EQ(Stored("Report", "Language"), c.language);
        EXPECT_TRUE(ui_.messages.empty());
    }
}

TEST_F(ProgramSettingsDialog, ALanguageWhoseFileIsNotXmlIsRefusedAndNothingIsStored) {
    ProgramSettingsModel model(context_);
    const SaveResult problem = model.Save({0, "Panel", "/x.htm", 0});  // "Broken"
    const std::string text = "Error opening language file: " + (languages_ / "Broken.xml").string();
    EXPECT_EQ(problem, (FieldProblem{kProgramSettingsLanguage, text}));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, text);
    EXPECT_EQ(Stored("Report", "Language"), "(none)");
    EXPECT_EQ(Stored("Display", "LocationName"), "(none)");
    EXPECT_EQ(Stored("Display", "UnitSystem"), "(none)");
    EXPECT_FALSE(model.UnitsChanged());
}

TEST_F(ProgramSettingsDialog, WithoutLanguageFilesTheListIsEmptyAndTheLanguageKept) {
    context_.languages = {test::TestPath("nowhere"), test::TestPath("nowhere either")};
    settings_->CreateNode("Report")->SetItem("Language", Variant("Finnish"));
    ProgramSettingsModel model(context_);
    EXPECT_TRUE(model.Languages().empty());
    const ProgramSettingsValues v = model.Load();
    EXPECT_EQ(v.language, -1);
    EXPECT_EQ(model.Save(v), std::nullopt);
    EXPECT_EQ(Stored("Report", "Language"), "Finnish");
}

TEST_F(ProgramSettingsDialog, ChangeTakesTheChosenReportFromTheReportsFolder) {
    ProgramSettingsModel model(context_);
    ProgramSettingsValues v = model.Load();
    ui_.QueueFileChoice(std::filesystem::path("/srv/reports/Crew.htm"));
    EXPECT_TRUE(model.ChooseReport(v));
    EXPECT_EQ(v.reportPath, "/srv/reports/Crew.htm");
    ui_.QueueFileChoice(std::nullopt);
    EXPECT_FALSE(model.ChooseReport(v));
    EXPECT_EQ(v.reportPath, "/srv/reports/Crew.htm");
    EXPECT_EQ(ui_.calls.front(), "ChooseFile Select report file | Report Files (*.htm)|*.htm|| | " +
                                     reports_.string());
}

}  // namespace
}  // namespace tarvik
