// The export command with its dialog on a simulated measurement: every type and format it
// writes is byte for byte what `tarvik-cli export` writes for the same choices, in either unit
// system; an existing file is asked about or kept as chosen and the keeping is said; without a
// measurement file there is nothing to export.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/dialogs/dialog_context.h"
#include "app/dialogs/export_model.h"
#include "app/scripted_user_interface.h"
#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();

class ExportCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto run =
            test::RunProcess({kCli, "simulate", "--stations", "6", "--profiles", "3", "--speed",
                              "1000", "--seed", "7", "-o", measurement_.string()},
                             std::chrono::minutes(5));
        ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
        app_.Initialise();
    }
    void Open(int unitSystem) {
        app_.Settings()->CreateNode("Display")->SetItem(
            "UnitSystem", Variant(static_cast<std::uint8_t>(unitSystem)));
        ASSERT_EQ(app_.Run("OpenFile \"" + measurement_.string() + "\"").status,
                  CommandStatus::Done);
    }
    // The operator's choices in the dialog, then "&Export".
    void Choose(ExportValues values) {
        ui_.OnDialog(kDialogExport, [values](const DialogContext& context) {
            ExportModel model(context);
            EXPECT_EQ(model.Save(values), std::nullopt);
            return DialogResult::Ok;
        });
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : ui_.messages)
            texts.push_back(m.text);
        return texts;
    }

    const fs::path measurement_ = test::TestPath("creek.tds");
    ScriptedUserInterface ui_;
    Application app_{ui_, Application::Options{test::TestDir(), test::TestDir(), nullptr}};
};

TEST_F(ExportCommand, WritesWhatTheCommandLineToolWrites) {
    struct Case {
        int data, format;
        const char *type, *formatName, *extension;
    };
    const Case cases[] = {
        {0, 0, "summary", "ascii", ".rpt"}, {1, 0, "true", "ascii", ".true"},
        {2, 0, "norm", "ascii", ".norm"},   {3, 0, "raw", "ascii", ".raw"},
        {0, 1, "summary", "xml", ".xml"},   {0, 2, "summary", "fpx", ".fpx"},
    };
    for (int units : {1, 0}) {
        ASSERT_NO_FATAL_FAILURE(Open(units));
        const std::string unitName = units == 1 ? "metric" : "english";
        // One folder for both: the exchange file names the path it was written to.
        const fs::path folder = test::TestPath("exports-" + unitName);
        for (const Case& c : cases) {
            SCOPED_TRACE(unitName + " " + c.type + " " + c.formatName);
            const fs::path file = folder / ("creek" + std::string(c.extension));
            Choose({c.data, c.format, 1, folder.string(), 1});
            const CommandRun run = app_.Run("ExportData");
            ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
            const std::string written = test::ReadFileBytes(file);
            EXPECT_FALSE(written.empty());
            fs::remove(file);
            const auto tool = test::RunProcess({kCli, "export", measurement_.string(), "--type",
                                                c.type, "--format", c.formatName, "--dir",
                                                folder.string(), "--units", unitName});
            ASSERT_EQ(tool.exit_code, 0) << tool.err;
            EXPECT_TRUE(written == test::ReadFileBytes(file)) << file;
        }
    }
    EXPECT_TRUE(ui_.messages.empty()) << Texts().front();
}

TEST_F(ExportCommand, AnExistingFileIsAskedAboutOrKeptAndTheKeepingIsSaid) {
    ASSERT_NO_FATAL_FAILURE(Open(1));
    const fs::path report = test::TestPath("creek.rpt");
    const std::string kept = "File '" + report.string() + "' already exists: kept.";
    struct Case {
        int overwrite;
        MessageAnswer answer;  // to the question, when one is asked
        bool asked, written;
    };
    for (const Case c :
         {Case{0, MessageAnswer::No, true, false}, Case{0, MessageAnswer::Yes, true, true},
          Case{2, MessageAnswer::Yes, false, false}, Case{1, MessageAnswer::No, false, true}}) {
        SCOPED_TRACE(c.overwrite);
        test::WriteFileBytes(report, "an older report");
        ui_.messages.clear();
        ui_.SetDefaultAnswer(c.answer);
        Choose({0, 0, 0, "", c.overwrite});
        EXPECT_EQ(app_.Run("ExportData").status, CommandStatus::Done);
        const bool written = test::ReadFileBytes(report) != "an older report";
        EXPECT_EQ(written, c.written);
        std::vector<std::string> expected;
        if (c.asked)
            expected.push_back("File '" + report.string() +
                               "' already exists.\nDo you want to overwrite it?");
        if (!c.written)
            expected.push_back(kept);
        EXPECT_EQ(Texts(), expected);
        if (c.asked) {
            EXPECT_EQ(ui_.messages.front().buttons, MessageButtons::YesNo);
            EXPECT_EQ(ui_.messages.front().icon, MessageIcon::Question);
            EXPECT_EQ(ui_.messages.front().caption, "Export");
        }
    }
}

TEST_F(ExportCommand, WithoutAMeasurementFileThereIsNothingToExport) {
    const CommandRun run = app_.Run("ExportData");
    EXPECT_EQ(run.status, CommandStatus::Failed);
    EXPECT_EQ(run.message,
              "There is no measurement file to export: open or save a measurement first.");
    for (const std::string& call : ui_.calls)
        EXPECT_EQ(call.rfind("RunDialog", 0), std::string::npos) << call;
    EXPECT_FALSE(fs::exists(fs::current_path() / ".rpt"));
}

}  // namespace
}  // namespace tarvik
