// The program settings a first start reads: the defaults shipped in the data folder, kept in
// step with the program's own list of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/program_folders.h"
#include "app/program_settings.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

const std::filesystem::path kShipped = TARVIK_SOURCE_DIR "/resources/AppSettings.conf";

TEST(ProgramSettings, TheShippedDefaultsAreTheProgramsOwn) {
    const CollectionPtr expected = DefaultProgramSettings();
    auto shipped = Collection::Create();
    if (!shipped->ReadFromFile(kShipped) || !shipped->DeepEquals(*expected)) {
        // The file to ship in its place, for the developer who changed the defaults.
        const std::filesystem::path fresh = TARVIK_BINARY_DIR "/AppSettings.conf";
        ASSERT_TRUE(expected->SaveToFile(fresh));
        FAIL() << kShipped << " differs from DefaultProgramSettings(); copy " << fresh
               << " over it";
    }
    EXPECT_FALSE(shipped->Has("Version"));
    EXPECT_FALSE(shipped->CreateNode("Measurement")->Has("OutputFolder"));
}

TEST(ProgramSettings, AFirstStartReadsTheShippedDefaultsAndSetsItsOwnReportPath) {
    const std::filesystem::path base = test::TestPath("program");
    std::filesystem::create_directories(base);
    std::filesystem::copy_file(kShipped, base / "AppSettings.conf");
    const ProgramFolders folders = ProgramFolders::Compute(base, test::TestPath("home"));

    const LoadedSettings loaded = LoadProgramSettings(folders);
    EXPECT_FALSE(loaded.from_user_file);
    EXPECT_TRUE(loaded.from_program_folder);
    const Collection& s = *loaded.settings;
    EXPECT_EQ(s.GetItemValue("Version", Variant()).ToInt32(), 2);
    const CollectionPtr display = s.At("Display");
    EXPECT_EQ(display->GetItemValue("UnitSystem", Variant()).Type(), VarType::UInt8);
    EXPECT_EQ(display->GetItemValue("LocationName", Variant()).ToText(), "Location");
    EXPECT_EQ(s.At("Report")->GetItemValue("ReportPath", Variant()).ToText(),
              (folders.reports / "Report.htm").string());
    EXPECT_TRUE(s.At("Views")->IsNode("Html"));
}

}  // namespace
}  // namespace tarvik
