// The export dialog's rules on its model: what it shows, what it refuses (storing nothing
// then), and the fixed folder's rule.
#include <gtest/gtest.h>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/export_model.h"
#include "export/orv_exporter.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

class ExportOptionsDialog : public ::testing::Test {
  protected:
    ExportOptionsDialog() { context_.programSettings = program_; }
    CollectionPtr Node() { return program_->CreateNode("Export"); }

    CollectionPtr program_ = Collection::Create();
    DialogContext context_;
};

TEST_F(ExportOptionsDialog, ShowsTheStoredOptions) {
    EXPECT_EQ(ExportModel(context_).Load(), (ExportValues{0, 0, 0, DefaultExportDirectory(), 0}));
    Node()->SetItem("Data", Variant(std::uint8_t{3}));
    Node()->SetItem("Format", Variant(std::uint8_t{0}));
    Node()->SetItem("ExportDirOption", Variant(std::uint8_t{1}));
    Node()->SetItem("DefaultExportDir", Variant(std::string("/data/exports/")));
    Node()->SetItem("OverwriteOption", Variant(std::uint8_t{2}));
    const ExportModel model(context_);
    const ExportValues shown = model.Load();
    EXPECT_EQ(shown, (ExportValues{3, 0, 1, "/data/exports/", 2}));
    EXPECT_TRUE(model.FolderEnabled(shown));
    EXPECT_FALSE(model.FolderEnabled({3, 0, 0, "", 2}));
}

TEST_F(ExportOptionsDialog, RefusesBeforeStoringAnything) {
    const auto file = test::TestPath("a file");
    test::WriteFileBytes(file, "x");
    struct Case {
        ExportValues values;
        ExportRefusal refusal;
    };
    const ExportRefusal xml{kExportFormatCombo, "Invalid export option",
                            "XML format is only available for the Discharge Measurement Report."};
    const ExportRefusal fpx{kExportFormatCombo, "Invalid export option",
                            "FPX format is only available for the Discharge Measurement Report."};
    const ExportRefusal folder{kExportFolderEdit, "", "Invalid export directory."};
    const Case cases[] = {
        {{3, 1, 0, "", 0}, xml},
        {{1, 2, 0, "", 0}, fpx},
        // The folder is checked only once the options are: the XML refusal comes first.
        {{2, 1, 1, "", 0}, xml},
        {{0, 0, 1, "", 0}, folder},
        {{0, 0, 1, "exports", 0}, folder},  // relative: it would land where the program runs
        {{0, 0, 1, file.string(), 0}, folder},
        {{0, 0, 1, (file / "below").string(), 0}, folder},
    };
    Node()->SetItem("OverwriteOption", Variant(std::uint8_t{1}));
    const CollectionPtr before = program_->Clone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal.message + " " + c.values.fixedFolder);
        ExportModel model(context_);
        EXPECT_EQ(model.Save(c.values), c.refusal);
        EXPECT_TRUE(before->DeepEquals(*program_));
    }
}

TEST_F(ExportOptionsDialog, StoresTheOptionsAndMakesTheFixedFolder) {
    // A listing in ASCII is fine; the folder beside the file leaves the fixed one as it was.
    Node()->SetItem("DefaultExportDir", Variant(std::string("/kept/")));
    EXPECT_EQ(ExportModel(context_).Save({3, 0, 0, "/elsewhere", 2}), std::nullopt);
    ExportOptions o = ExportOptions::Read(*Node());
    EXPECT_EQ(o.data, 3);
    EXPECT_EQ(o.format, 0);
    EXPECT_EQ(o.exportDirOption, 0);
    EXPECT_EQ(o.defaultExportDir, "/kept/");
    EXPECT_EQ(o.overwriteOption, 2);

    const auto folder = test::TestPath("exports") / "2027";
    EXPECT_EQ(ExportModel(context_).Save({0, 1, 1, folder.string(), 0}), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    o = ExportOptions::Read(*Node());
    EXPECT_EQ(o.format, 1);
    EXPECT_EQ(o.exportDirOption, 1);
    EXPECT_EQ(o.defaultExportDir, folder.string() + "/");
    EXPECT_EQ(o.overwriteOption, 0);
}

}  // namespace
}  // namespace tarvik
