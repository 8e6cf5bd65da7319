// tarvik-cli info, export, report and reprocess on a real measurement file, run as real
// processes. The file is the small export measurement (tests/support/export_measurement.h)
// saved through the measurement file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>

#include "file/measurement_file.h"
#include "instrument/orv_system.h"
#include "support/export_measurement.h"
#include "support/measurement_file_support.h"
#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();

// Saves the measurement as `name` in the test folder and returns its path; `edit` may change
// the settings tree first.
std::string SaveMeasurementFile(const std::string& name,
                                const std::function<void(Collection&)>& edit = {}) {
    auto data = test::MakeExportMeasurement();
    if (edit)
        edit(*data->SettingsTree());
    // Opening a file recomputes the processed tables from the raw ones.
    data->RawProfiles().CopyFrom(data->Profiles());
    // Cells are held in one table per profile, so they are copied profile by profile.
    for (int p = 0; p < data->ProfileCount(); ++p)
        data->RawCells(p).CopyFrom(data->Cells(p));
    COrvSystem system;
    // The edit above has to run before these copies. Its changes then reach the instrument's
    // trees, which are handed to the measurement before the save.
    system.CopySettingsFrom(*data->SettingsTree());
    system.CopySystemFrom(*data->SystemTree());
    data->SetInstrumentTrees(system.System(), system.Settings());
    std::vector<std::string> errors;
    // The callback holds errors by reference, so errors is declared before file and is destroyed
    // after it.
    CMeasurementFile file(*data, system, [&](const RaisedError& e) { errors.push_back(e.Text()); });
    const std::string path = test::TestPath(name).string();
    // ASSERT needs a function returning void, so this is an EXPECT. After a failed save the path
    // is still returned and the calling test goes on.
    EXPECT_TRUE(file.SaveMeasurement(path, false)) << (errors.empty() ? "" : errors[0]);
    return path;
}

TEST(CliInfo, TextAndJson) {
    const std::string path = SaveMeasurementFile("river.tds");
    const auto text = test::RunProcess({kCli, "info", path});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    // Plain text carries the ampersand and angle brackets as they are; the XML export test checks
    // their escaped form.
    EXPECT_NE(text.out.find("Site Name: Mill & Creek <North>\n"), std::string::npos);
    EXPECT_NE(text.out.find("Start: 13/06/2024 10:15:00   End: 10:20:10"), std::string::npos);

    const auto json = test::RunProcess({kCli, "info", path, "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["settings"]["SiteInformation"]["SiteNumber"], "08-123");
    EXPECT_EQ(j["system"]["Conf"]["SerialNumber"], "ORV-1234");
    // An ASSERT, because j is const and indexing a const json array past its end is undefined.
    ASSERT_EQ(j["stations"].size(), 4u);
    EXPECT_TRUE(j["stations"][0].contains("ProfileLocation"));
    EXPECT_TRUE(j["totals"].contains("discharge"));
    EXPECT_TRUE(j["uncertainty"]["UncertaintyISO"].contains("Uncert-Total"));
    EXPECT_TRUE(j["uncertainty"]["UncertaintyNN"].contains("Uncert-Total"));
}

TEST(CliInfo, MissingFileFails) {
    const auto r = test::RunProcess({kCli, "info", test::TestPath("none.tds").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(r.err.empty());
    // Status 2 marks a wrong command line, here a missing path, while 1 above marks a path that
    // could not be opened.
    EXPECT_EQ(test::RunProcess({kCli, "info"}).exit_code, 2);
    const auto help = test::RunProcess({kCli, "info", "--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--json"), std::string::npos);
}

TEST(CliExport, WritesBesideOrIntoDirAndKeepsExistingFiles) {
    const std::string path = SaveMeasurementFile("river.tds");
    const auto first = test::RunProcess({kCli, "export", path});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const auto rpt = test::TestPath("river.rpt");
    // Without --dir the report lands beside the measurement, and standard output holds nothing but
    // its path.
    EXPECT_EQ(first.out, rpt.string() + "\n");
    const std::string summary = test::ReadFileBytes(rpt);
    // With position 0, rfind can match only at the very start, so a result of 0 means the report
    // begins with this text. The full stop of the search there also spares scanning the rest of
    // it.
    EXPECT_EQ(summary.rfind("\r\nDISCHARGE MEASUREMENT SUMMARY\r\nStart Date: 13/06/2024\r\n", 0),
              0u);
    EXPECT_NE(summary.find("\r\nSite Name: Mill & Creek <North>\r\n"), std::string::npos);

    // Without --overwrite the existing file stays; with "always" it is replaced.
    test::WriteFileBytes(rpt, "mine");
    const auto kept = test::RunProcess({kCli, "export", path});
    // Keeping an existing file is not a failure: the status stays 0 and only the output tells that
    // nothing was written.
    EXPECT_EQ(kept.exit_code, 0);
    EXPECT_NE(kept.out.find("kept"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(rpt), "mine");
    EXPECT_EQ(test::RunProcess({kCli, "export", path, "--overwrite", "never"}).exit_code, 0);
    EXPECT_EQ(test::ReadFileBytes(rpt), "mine");
    EXPECT_EQ(test::RunProcess({kCli, "export", path, "--overwrite", "always"}).exit_code, 0);
    // Comparing with the first report byte for byte also requires that nothing in it varies
    // between runs, such as the time of export.
    EXPECT_EQ(test::ReadFileBytes(rpt), summary);

    std::filesystem::create_directories(test::TestPath("out"));
    const auto xml = test::RunProcess({kCli, "export", path, "--format", "xml", "--dir",
                                       test::TestPath("out").string(), "--units", "english"});
    ASSERT_EQ(xml.exit_code, 0) << xml.err;
    const std::string doc = test::ReadFileBytes(test::TestPath("out") / "river.xml");
    EXPECT_NE(doc.find("<SITENAME unit=\"none\">Mill &amp; Creek &lt;North&gt;</SITENAME>"),
              std::string::npos);
    // 70.63 cubic feet per second is 2 cubic metres per second (2 x 35.3147 = 70.629) rounded to
    // two decimals, so both the number and its unit label follow --units.
    EXPECT_NE(doc.find("<RATINGDISCHARGE unit=\"cfs\">70.63</RATINGDISCHARGE>"), std::string::npos);

    const auto raw = test::RunProcess({kCli, "export", path, "--type", "raw"});
    ASSERT_EQ(raw.exit_code, 0) << raw.err;
    EXPECT_TRUE(std::filesystem::exists(test::TestPath("river.raw")));
    const auto fpx = test::RunProcess({kCli, "export", path, "--format", "fpx"});
    ASSERT_EQ(fpx.exit_code, 0) << fpx.err;
    // The fpx file is checked by reading it back as a tree, which ties the test to its content and
    // not to its exact bytes.
    Collection tree;
    EXPECT_TRUE(tree.ReadFromFile(test::TestPath("river.fpx")));
    EXPECT_EQ(tree.Item("FpxVersion").As<std::string>(), "1.0");
}

TEST(CliInfo, ADamagedFileGivesOneMessageAndLibraryWarningsOnlyInTheDebugLog) {
    const std::string path = SaveMeasurementFile("river.tds");
    // A DIFAT sector count of 0xFC000000 in the header sends libgsf past its last block.
    std::string bytes = test::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 512u);
    bytes[0x4B] = static_cast<char>(0xFC);
    test::WriteFileBytes(path, bytes);

    const auto quiet = test::RunProcess({kCli, "info", path});
    EXPECT_EQ(quiet.exit_code, 1);
    EXPECT_EQ(quiet.err,
              "Error opening '" + path +
                  "', error code :-2147286775\nThe file's storage structure is damaged.\n");

    ::setenv("TARVIK_DEBUG", "1", 1);
    const auto debug = test::RunProcess({kCli, "info", path});
    ::unsetenv("TARVIK_DEBUG");
    EXPECT_EQ(debug.exit_code, 1);
    EXPECT_EQ(debug.err.rfind("tarvik debug: libgsf:msole critical: ", 0), 0u) << debug.err;
    EXPECT_NE(debug.err.find("\nError opening '" + path + "'"), std::string::npos);
}

// A file whose stored values were changed outside the program still opens, with a warning, and
// a batch check treats it as an alert.
TEST(CliCheck, AChangedFileIsReportedAndExitsAsAnAlert) {
    const std::string path = SaveMeasurementFile("river.tds");
    const std::string changed = test::TestPath("changed.tds").string();
    test::RewriteCompoundFile(path, changed, [](const std::string& p, const std::string& bytes) {
        if (p != "DataSession/Samples/Values")
            return test::ElementEdit::Keep();
        std::string edited = bytes;
        edited[3] = static_cast<char>(edited[3] ^ 0x10);
        return test::ElementEdit::Replace(edited);
    });
    const auto sound = test::RunProcess({kCli, "check", path});
    EXPECT_EQ(sound.err, "");
    const auto damaged = test::RunProcess({kCli, "check", changed});
    EXPECT_EQ(damaged.exit_code, 3);
    EXPECT_EQ(
        damaged.err.rfind("warning: The file '" + changed +
                              "' was damaged or changed outside the program: its content "
                              "no longer matches what was saved (DataSession/Samples/Values).",
                          0),
        0u)
        << damaged.err;
    EXPECT_EQ(test::RunProcess({kCli, "info", changed}).exit_code, 0);
}

TEST(CliExport, ErrorsAndUsage) {
    const std::string path = SaveMeasurementFile("river.tds");
    // Both values are accepted on their own; it is the pair that is refused, as a usage error,
    // although the measurement file is good.
    const auto refused =
        test::RunProcess({kCli, "export", path, "--type", "raw", "--format", "xml"});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err, "XML format is only available for the Discharge Measurement Report.\n");
    // fpx is a value of --format, not of --type.
    EXPECT_EQ(test::RunProcess({kCli, "export", path, "--type", "fpx"}).exit_code, 2);
    // A folder that cannot be made (a file is in the way).
    test::WriteFileBytes(test::TestPath("afile"), "x");
    const auto noDir = test::RunProcess(
        {kCli, "export", path, "--dir", (test::TestPath("afile") / "sub").string()});
    // The command line is well formed here, so the failure gives 1 and not 2.
    EXPECT_EQ(noDir.exit_code, 1);
    EXPECT_EQ(noDir.err, "Invalid export directory.\n");
    EXPECT_EQ(test::RunProcess({kCli, "export", test::TestPath("none.tds").string()}).exit_code, 1);
}

TEST(CliReport, TreeAsJsonAndText) {
    const std::string path = SaveMeasurementFile("river.tds");
    const auto json = test::RunProcess({kCli, "report", path, "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    const auto j = nlohmann::ordered_json::parse(json.out);
    std::vector<std::string> top;
    for (const auto& [key, value] : j.items())
        top.push_back(key);
    EXPECT_EQ(top, (std::vector<std::string>{"Settings", "User", "Data", "Records", "Statistics",
                                             "Uncertainty", "Processing"}));
    EXPECT_EQ(j["Data"]["FileName"], "river.tds");
    EXPECT_EQ(j["Data"]["StartDate"], "13/06/2024");
    EXPECT_TRUE(j["Records"].is_array());
    EXPECT_EQ(j["Records"].size(), 4u);
    EXPECT_TRUE(j["Uncertainty"]["UncertaintyISO"].contains("Uncert-Total"));
    // The language file is the program's own (here the build's; installed, the installed
    // one), not only the user's folder, where none is.
    const std::filesystem::path language = j["Settings"]["LanguagePath"].get<std::string>();
    EXPECT_EQ(language.filename(), "English.xml");
    EXPECT_TRUE(std::filesystem::is_regular_file(language)) << language;

    const auto text = test::RunProcess({kCli, "report", path});
    ASSERT_EQ(text.exit_code, 0);
    EXPECT_NE(text.out.find("User\n  SiteName = Mill & Creek <North>\n"), std::string::npos);
    EXPECT_EQ(test::RunProcess({kCli, "report", test::TestPath("none.tds").string()}).exit_code, 1);
}

// A file kept in English units: the findings' messages quote feet as the rest of the report does.
TEST(CliReport, FindingsInTheFilesUnits) {
    const std::string path = SaveMeasurementFile("english.tds", [](Collection& settings) {
        settings.CreateNode("Standard")->SetItem("UnitSystem", Variant(std::int16_t{0}));
    });
    const auto json = test::RunProcess({kCli, "report", path, "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    const auto checks = nlohmann::json::parse(json.out)["Data"]["Quality"]["Checks"];
    ASSERT_FALSE(checks.empty()) << json.out;
    for (const auto& c : checks) {
        const std::string message = c["Message"];
        if (c["Location"] != "") {
            EXPECT_NE(message.find(c["Location"].get<std::string>() + " ft"), std::string::npos)
                << message;
        }
        EXPECT_FALSE(std::regex_search(message, std::regex(R"(\d (m|m/s|m3/s)\b)"))) << message;
    }
}

TEST(CliReprocess, SetsSettingsAndSaves) {
    const std::string path = SaveMeasurementFile("river.tds");
    const std::string out = test::TestPath("changed.tds").string();
    const auto r =
        test::RunProcess({kCli, "reprocess", path, "--set", "Processing/SnrThreshold=5", "--set",
                          "Processing/ProfileExtrapolation/TopExponent=0.2", "-o", out});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto info = test::RunProcess({kCli, "info", out, "--json"});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    // Json compares integers and floating-point numbers by value, so a stored 5 would pass as
    // well; this checks the value and not its type.
    EXPECT_EQ(j["settings"]["Processing"]["SnrThreshold"], 5.0);
    EXPECT_EQ(j["settings"]["Processing"]["ProfileExtrapolation"]["TopExponent"], 0.2);
    // The input file is untouched.
    const auto before = nlohmann::json::parse(test::RunProcess({kCli, "info", path, "--json"}).out);
    // The setting is absent from the input, so its presence in the output shows that reprocess can
    // add a known setting the file did not hold.
    EXPECT_FALSE(before["settings"]["Processing"].contains("SnrThreshold"));

    // In place; an existing value keeps its type.
    ASSERT_EQ(
        test::RunProcess({kCli, "reprocess", path, "--set", "Processing/StartEdge=1"}).exit_code,
        0);
    const auto after = nlohmann::json::parse(test::RunProcess({kCli, "info", path, "--json"}).out);
    EXPECT_EQ(after["settings"]["Processing"]["StartEdge"], 1);

    // First a setting with no equals sign, then text where a number is needed: both are usage
    // errors with status 2. A missing measurement file, checked last, gives 1.
    EXPECT_EQ(
        test::RunProcess({kCli, "reprocess", path, "--set", "Processing/StartEdge"}).exit_code, 2);
    EXPECT_EQ(
        test::RunProcess({kCli, "reprocess", path, "--set", "Processing/StartEdge=many"}).exit_code,
        2);
    EXPECT_EQ(test::RunProcess({kCli, "reprocess", test::TestPath("none.tds").string()}).exit_code,
              1);
}

// A profile left out of its station and put back, as the window does it from the quality
// finding; a refusal writes nothing.
TEST(CliLeaveOut, LeavesAProfileOutAndPutsItBack) {
    // An edge (profile 1), three verticals of three profiles (2-4, 5-7, 8-10), an edge (11).
    const std::string path = test::TestPath("simulated.tds").string();
    const auto made = test::RunProcess({kCli, "simulate", "--stations", "3", "--profiles", "3",
                                        "--speed", "1000", "--seed", "3", "-o", path},
                                       std::chrono::minutes(2));
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string out = test::TestPath("left-out.tds").string();
    const std::string back = test::TestPath("put-back.tds").string();
    const auto discharge = [](const std::string& file) {
        const auto info = test::RunProcess({kCli, "info", file, "--json"});
        EXPECT_EQ(info.exit_code, 0) << info.err;
        return nlohmann::json::parse(info.out)["totals"]["discharge"].get<double>();
    };
    const double original = discharge(path);

    auto r = test::RunProcess({kCli, "leave-out", path, "3", "-o", out});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Profile 3 is left out of its station.\n" + out + "\n");
    EXPECT_NE(discharge(out), original);
    const auto check = test::RunProcess({kCli, "check", out, "--json"});
    ASSERT_TRUE(check.exit_code == 0 || check.exit_code == 3) << check.err;
    const auto findings = nlohmann::json::parse(check.out);
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const auto& f) {
        return f["code"] == "ProfileLeftOut";
    })) << check.out;

    r = test::RunProcess({kCli, "leave-out", out, "3", "--put-back", "-o", back});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(discharge(back), original);

    // Refused: an edge; the last of a station's profiles after the others (all or nothing); a
    // profile that is not left out; one that does not exist. The file stays as it was.
    const std::string bytes = test::ReadFileBytes(path);
    struct Refusal {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Refusal> refusals = {
        {{"1"}, "Profile 1 is an edge entry; it cannot be left out.\n"},
        {{"5", "6", "7"},
         "Profile 7 is the last one its station counts; delete the station instead.\n"},
        {{"2", "--put-back"}, "Profile 2 is not left out of its station.\n"},
        {{"99"}, "There is no profile 99 in this measurement.\n"},
    };
    for (const Refusal& c : refusals) {
        std::vector<std::string> args = {kCli, "leave-out", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = test::RunProcess(args);
        EXPECT_EQ(r.exit_code, 1) << c.says;
        EXPECT_EQ(r.err, c.says + "Nothing was changed; the file was not written.\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(test::ReadFileBytes(path), bytes);
    EXPECT_EQ(test::RunProcess({kCli, "leave-out", path, "0"}).exit_code, 2);
}

TEST(CliExport, MakesTheFolderAndWritesTheFullFpxPath) {
    const std::string path = SaveMeasurementFile("river.tds");
    // A relative folder that does not exist yet (the test runs in its own folder).
    const auto r =
        test::RunProcess({kCli, "export", path, "--format", "fpx", "--dir", "exports/today"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto fpx = test::TestPath("exports/today/river.fpx");
    Collection tree;
    // ASSERT, because the lines below walk into the tree and need it to be filled.
    ASSERT_TRUE(tree.ReadFromFile(fpx));
    const auto measurement = tree.At("Measurements")->Items().at(0).node;
    ASSERT_TRUE(measurement);
    // The folder was given as a relative path, yet the path recorded inside the export must be the
    // full one; a stored exports/today/river.fpx would fail here.
    EXPECT_EQ(measurement->Item("FilePath").As<std::string>(), fpx.string());
}

// Runs the command with a file-size limit: the process dies (SIGXFSZ) as soon as it writes
// past `bytes` in any file, that is in the middle of writing its export.
test::ProcessResult RunWithFileSizeLimit(int kilobytes, std::vector<std::string> argv) {
    // After -c and its script, bash takes the next argument as $0 and the rest as $@, so the
    // program and its arguments pass through without further quoting. exec puts the program in the
    // shell's place, so its death by signal is seen directly as exit_code -1; a waiting shell
    // would turn it into an ordinary status above 128. Bash counts ulimit -f in blocks of 1024
    // bytes. argv is taken by value, so the caller can run its own copy again without the limit.
    argv.insert(
        argv.begin(),
        {"/bin/bash", "-c", "ulimit -f " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\""});
    return test::RunProcess(argv);
}

TEST(CliExport, AnExportKilledWhileWritingLeavesTheOldFileAndItsLeftoverGoesNextTime) {
    const std::string path = SaveMeasurementFile("river.tds");
    struct Case {
        std::vector<std::string> options;
        std::string file;
    };
    const Case cases[] = {{{"--type", "raw"}, "river.raw"}, {{"--format", "fpx"}, "river.fpx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> argv = {kCli, "export", path, "--overwrite", "always"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        const auto target = test::TestPath(c.file);
        test::WriteFileBytes(target, "the old export");

        const auto killed = RunWithFileSizeLimit(1, argv);
        ASSERT_EQ(killed.exit_code, -1) << "the export was expected to die while writing";
        // The old bytes can survive only if the export is written under another name and takes the
        // target's place once complete.
        EXPECT_EQ(test::ReadFileBytes(target), "the old export");

        const auto again = test::RunProcess(argv);
        ASSERT_EQ(again.exit_code, 0) << again.err;
        // An export of 1024 bytes or less would have fitted under the limit, so this also confirms
        // that the limit was bound to strike.
        EXPECT_GT(test::ReadFileBytes(target).size(), 1024u);
        // The killed run could not remove its own temporary file, so finding none here means the
        // second run cleared it away. The search covers the test folder itself, where exports
        // without --dir are written.
        for (const auto& entry : std::filesystem::directory_iterator(test::TestDir())) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                << entry.path();
        }
    }
}

TEST(CliJson, EightBitTextFromTheFieldComesOutAsUtf8) {
    // "Rõuge jõgi, Äksi" as a Windows program stores it: one byte per letter.
    const std::string path = SaveMeasurementFile("river.tds", [](Collection& settings) {
        // A \x escape takes in each hex digit that follows it. The letters after the escapes here,
        // u, g and k, are none; a letter from a to f would need the literal split in two.
        settings.CreateNode("SiteInformation")
            ->SetItem("SiteName", Variant(std::string("R\xF5uge j\xF5gi, \xC4ksi \x80")));
    });
    for (const char* command : {"info", "report"}) {
        SCOPED_TRACE(command);
        const auto r = test::RunProcess({kCli, command, path, "--json"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // The parser rejects text that is not valid UTF-8, so a byte passed through unconverted
        // would already throw here.
        const auto j = nlohmann::json::parse(r.out);
        const std::string name = std::string(command) == "info"
                                     ? j["settings"]["SiteInformation"]["SiteName"]
                                     : j["User"]["SiteName"];
        // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so the
        // last character tells which of the two tables the conversion follows.
        EXPECT_EQ(name, "R\u00F5uge j\u00F5gi, \u00C4ksi \u20AC");
    }
}

TEST(CliReprocess, RefusesUnknownKeysAndValuesTheProgramCannotUse) {
    const std::string path = SaveMeasurementFile("river.tds");
    const std::string before = test::ReadFileBytes(path);
    const char* refused[] = {
        "Processing/SnrThreshold=abc",
        "Processing/SnrThreshold=1e999",
        "Processing/SnrThreshold=nan",
        "Processing/SnrThreshold=-1",
        "Processing/SnrThresold=5",
        "Processing/StartEdge=2",
        "Processing/StartEdge=0.5",
        "Processing/ProfileExtrapolation/DiscardPercent=101",
        "Standard/UnitSystem=",
        "Nowhere/SnrThreshold=5",
        // In range, but not for this setup of 4 cells, or not processed (GPS).
        "Processing/ProfileExtrapolation/NumTopCells=0",
        "Processing/ProfileExtrapolation/NumBottomCells=5",
        "Processing/ProfileExtrapolation/DiscardCells=4",
        "Processing/VelocityReference=2",
    };
    for (const char* set : refused) {
        SCOPED_TRACE(set);
        const auto r = test::RunProcess({kCli, "reprocess", path, "--set", set});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(test::ReadFileBytes(path), before);
    }
    const auto unknown =
        test::RunProcess({kCli, "reprocess", path, "--set", "Processing/SnrThresold=5"});
    EXPECT_EQ(unknown.err.rfind("Unknown setting: Processing/SnrThresold\n", 0), 0u);
    const auto discard = test::RunProcess(
        {kCli, "reprocess", path, "--set", "Processing/ProfileExtrapolation/DiscardCells=255"});
    EXPECT_EQ(discard.err,
              "Invalid value for Processing/ProfileExtrapolation/DiscardCells: 255 (the number of "
              "discarded cells is a whole number from 0 to 3)\n");

    // Known keys whatever their case; each stored in its own type.
    const auto ok =
        test::RunProcess({kCli, "reprocess", path, "--set", "processing/snrthreshold=4.5", "--set",
                          "SiteInformation/MeasurementNumber=7"});
    ASSERT_EQ(ok.exit_code, 0) << ok.err;
    const auto info = nlohmann::json::parse(test::RunProcess({kCli, "info", path, "--json"}).out);
    EXPECT_EQ(info["settings"]["Processing"]["SnrThreshold"], 4.5);
    EXPECT_EQ(info["settings"]["SiteInformation"]["MeasurementNumber"], 7);
}

}  // namespace
}  // namespace tarvik
