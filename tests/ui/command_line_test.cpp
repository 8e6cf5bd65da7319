#include <gtest/gtest.h>

#include "ui/frame/qt_user_interface.h"
#include "ui/shell/command_line.h"

namespace tarvik::ui {
namespace {

TEST(CommandLine, RegistrationSwitchesAfterEitherIntroducerInAnyCase) {
    struct Case {
        std::vector<std::string> args;
        Registration expected;
    };
    const Case cases[] = {
        {{"-RegServer"}, Registration::Register},
        {{"/regserver"}, Registration::Register},
        {{"-UNREGSERVER"}, Registration::Unregister},
        {{"/UnregServer"}, Registration::Unregister},
        {{"--RegServer"}, Registration::None},  // a long option of that name is not the switch
        {{"/home/crew/RegServer"}, Registration::None},
        {{"-Embedding"}, Registration::None},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.registration, c.expected) << c.args.front();
        EXPECT_TRUE(line.error.empty()) << c.args.front();
    }
}

TEST(CommandLine, AnyOtherSwitchStartsTheProgramAsUsual) {
    const CommandLine line = ParseCommandLine({"-Embedding", "river.tds", "--demo"});
    EXPECT_EQ(line.registration, Registration::None);
    ASSERT_TRUE(line.file.has_value());
    EXPECT_EQ(line.file->string(), "river.tds");
    EXPECT_TRUE(line.demo);
    // An unknown switch is kept here and does not stop the parsing: the file and --demo after it
    // are still read.
    EXPECT_EQ(line.ignored, std::vector<std::string>{"-Embedding"});
}

TEST(CommandLine, DataFolderAndErrors) {
    EXPECT_EQ(ParseCommandLine({"--data-dir", "/opt/d"}).data_dir->string(), "/opt/d");
    EXPECT_EQ(ParseCommandLine({"--data-dir=/opt/e"}).data_dir->string(), "/opt/e");
    // An option without its value and a second file are both errors.
    EXPECT_FALSE(ParseCommandLine({"--data-dir"}).error.empty());
    EXPECT_FALSE(ParseCommandLine({"a.tds", "b.tds"}).error.empty());
}

TEST(CommandLine, TheHeadlessReportTakesItsTwoFilesAndAPaper) {
    const CommandLine line =
        ParseCommandLine({"--report-pdf", "river.tds", "out.pdf", "--paper", "letter"});
    EXPECT_TRUE(line.error.empty()) << line.error;
    EXPECT_EQ(line.report_file->string(), "river.tds");
    EXPECT_EQ(line.report_pdf->string(), "out.pdf");
    EXPECT_EQ(line.paper, "letter");
    EXPECT_FALSE(line.file.has_value());  // not a file for the window to open
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"--report-pdf", "river.tds"},                        // no PDF named
             {"--report-pdf", "a.tds", "a.pdf", "--paper", "A3"},  // a paper not offered
             {"--report-pdf", "a.tds", "a.pdf", "--paper"},
             {"other.tds", "--report-pdf", "a.tds", "a.pdf"}})  // which file is meant?
        EXPECT_FALSE(ParseCommandLine(wrong).error.empty()) << wrong.back();
}

TEST(FileChooserFilter, PipeSeparatedPairsBecomeQtNameFilters) {
    // Bars separate names from patterns and the double bar ends the list. A name that already
    // shows its pattern stays as it is, while "Text" gets "(*.txt *.csv)" added, with the
    // semicolon turned into a blank.
    EXPECT_EQ(QtNameFilter("Tarvik Files (*.tds)|*.tds||"), "Tarvik Files (*.tds)");
    EXPECT_EQ(QtNameFilter("Text|*.txt;*.csv|All|*.*||"), "Text (*.txt *.csv);;All (*.*)");
    EXPECT_EQ(QtNameFilter(""), "");
}

}  // namespace
}  // namespace tarvik::ui
