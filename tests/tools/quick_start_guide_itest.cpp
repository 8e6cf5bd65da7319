// The quick start guide: its PDF in the program's folder is the guide's page as the program's
// headless renderer prints it now (the same sections in the same order, read back with
// pdftotext), every screenshot it shows is there, and a page that is not there writes no PDF.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

const std::string kTarvik = test::BuiltProgram("src/ui/tarvik").string();
const std::filesystem::path kSource = TARVIK_SOURCE_DIR;
const std::filesystem::path kGuide = kSource / "docs/quickstart/QuickStart.html";

// The section titles ("3. The instrument setup") in the order the text gives them.
std::vector<std::string> Sections(const std::string& text, const std::regex& title) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), title);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

// The lines of the text that are section titles, in order.
std::vector<std::string> TitleLines(const std::string& text,
                                    const std::vector<std::string>& titles) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        // pdftotext starts each page with a form feed.
        if (!line.empty() && line.front() == '\f')
            line.erase(0, 1);
        if (std::find(titles.begin(), titles.end(), line) != titles.end())
            out.push_back(line);
    }
    return out;
}

std::string PdfText(const std::filesystem::path& pdf) {
    const auto r = test::RunProcess({"/usr/bin/pdftotext", pdf.string(), "-"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
}

TEST(QuickStartGuide, TheShippedPdfIsTheGuideAsTheRendererPrintsIt) {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    const std::string html = test::ReadFileBytes(kGuide);
    const std::vector<std::string> titles =
        Sections(html, std::regex(R"(<h2>([0-9]+\. [^<]+)</h2>)"));
    ASSERT_GE(titles.size(), 10u);
    for (const std::string& image : Sections(html, std::regex(R"re(<img src="([^"]+)")re")))
        EXPECT_TRUE(std::filesystem::is_regular_file(kGuide.parent_path() / image)) << image;

    const std::filesystem::path pdf = test::TestPath("QuickStart.pdf");
    const auto made = test::RunProcess({kTarvik, "--page-pdf", kGuide.string(), pdf.string()},
                                       std::chrono::seconds(240));
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::vector<std::string> fresh = TitleLines(PdfText(pdf), titles);
    const std::vector<std::string> shipped =
        TitleLines(PdfText(kSource / "resources/QuickStart.pdf"), titles);
    EXPECT_EQ(fresh, titles);
    EXPECT_EQ(shipped, titles) << "resources/QuickStart.pdf is older than the guide: "
                                  "bash scripts/quickstart.sh --pdf";
}

TEST(QuickStartGuide, APageThatIsNotThereWritesNoPdf) {
    const std::filesystem::path pdf = test::TestPath("none.pdf");
    const auto r = test::RunProcess(
        {kTarvik, "--page-pdf", test::TestPath("missing.html").string(), pdf.string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("tarvik: no PDF written: the page is missing: "), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace tarvik
