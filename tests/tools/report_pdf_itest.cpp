// The discharge report as PDF from the command line (tarvik-cli report --pdf, which runs the
// desktop program's headless renderer), on a measurement made against the simulator. The PDF
// is read back with pdftotext and its pages rendered with pdftoppm.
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

const std::string kCli = test::BuiltProgram("tools/tarvik-cli/tarvik-cli").string();
constexpr auto kRenderLimit = std::chrono::seconds(240);

void UseHeadlessWebEngine() {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
}

// A measurement of eight verticals against the simulator, and its summary export.
struct Simulated {
    std::filesystem::path tds;
    std::string summary;
};
Simulated SimulatedMeasurement() {
    Simulated m;
    m.tds = test::TestPath("creek.tds");
    const auto made = test::RunProcess({kCli, "simulate", "--stations", "8", "--profiles", "2",
                                        "--speed", "50", "-o", m.tds.string()},
                                       std::chrono::seconds(120));
    EXPECT_EQ(made.exit_code, 0) << made.err;
    const auto exported = test::RunProcess(
        {kCli, "export", m.tds.string(), "--dir", test::TestPath("summary").string()});
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    m.summary = test::ReadFileBytes(test::TestPath("summary/creek.rpt"));
    return m;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The station locations and the total discharge as the summary export prints them.
void SummaryValues(const std::string& summary, std::vector<std::string>& locations,
                   std::string& total) {
    std::istringstream in(summary);
    int rules = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("-----", 0) == 0) {
            ++rules;
            continue;
        }
        const std::vector<std::string> w = Words(line);
        if (rules == 1 && !w.empty())
            locations.push_back(w[0] == "LEW" || w[0] == "REW" ? w[1] : w[0]);
        if (rules == 2 && !w.empty() && w[0] == "TOTALS")
            total = w.back();
    }
}

std::string PdfText(const std::filesystem::path& pdf) {
    const auto r = test::RunProcess({"/usr/bin/pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
}

// The ink of one page rendered in grey at `dpi`: its box and the page's size, in pixels.
struct PageInk {
    int width = 0, height = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // the margins around the ink
    long darkPixels = 0;
};
std::vector<PageInk> RenderPages(const std::filesystem::path& pdf, int dpi) {
    const std::string prefix = (pdf.parent_path() / (pdf.stem().string() + "-page")).string();
    const auto r = test::RunProcess(
        {"/usr/bin/pdftoppm", "-gray", "-r", std::to_string(dpi), pdf.string(), prefix});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(pdf.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(pdf.stem().string() + "-page", 0) == 0 && e.path().extension() == ".pgm")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<PageInk> pages;
    for (const auto& file : files) {
        const std::string bytes = test::ReadFileBytes(file);
        std::istringstream in(bytes);
        std::string magic;
        int w = 0, h = 0, max = 0;
        in >> magic >> w >> h >> max;
        in.get();
        const auto offset = static_cast<std::size_t>(in.tellg());
        EXPECT_EQ(magic, "P5");
        PageInk p{w, h, w, h, w, h, 0};
        int minX = w, minY = h, maxX = -1, maxY = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto v = static_cast<unsigned char>(
                    bytes[offset + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)]);
                if (v < 200) {
                    ++p.darkPixels;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        if (maxX >= 0) {
            p.left = minX;
            p.right = w - 1 - maxX;
            p.top = minY;
            p.bottom = h - 1 - maxY;
        }
        pages.push_back(p);
    }
    return pages;
}

TEST(ReportPdf, TheReportOfASimulatedMeasurementOnA4AndLetter) {
    UseHeadlessWebEngine();
    const Simulated m = SimulatedMeasurement();
    std::vector<std::string> locations;
    std::string total;
    SummaryValues(m.summary, locations, total);
    ASSERT_EQ(locations.size(), 10u) << m.summary;  // two edges and eight verticals
    ASSERT_FALSE(total.empty()) << m.summary;

    for (const char* paper : {"A4", "Letter"}) {
        SCOPED_TRACE(paper);
        const auto pdf = test::TestPath(std::string("report-") + paper + ".pdf");
        const auto r = test::RunProcess(
            {kCli, "report", m.tds.string(), "--pdf", pdf.string(), "--paper", paper},
            kRenderLimit);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // A file like any other the user makes, not one only its owner may read.
        EXPECT_EQ(std::filesystem::status(pdf).permissions() & std::filesystem::perms::others_read,
                  std::filesystem::perms::others_read);

        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find("Demo Creek"), std::string::npos) << text;
        for (const std::string& location : locations) {
            EXPECT_TRUE(std::regex_search(text, std::regex("(^|\\s)" + location + "(\\s|$)")))
                << "station at " << location << " is not in the report";
        }
        EXPECT_TRUE(std::regex_search(text, std::regex("Discharge\\s+" + total + " m3/s")))
            << total << "\n"
            << text;

        // 36 dpi: a pixel is 0.7 mm. The report is laid out with 15 mm on every side.
        const std::vector<PageInk> pages = RenderPages(pdf, 36);
        ASSERT_GE(pages.size(), 2u);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const PageInk& p = pages[i];
            SCOPED_TRACE("page " + std::to_string(i + 1));
            EXPECT_GT(p.darkPixels, 500);  // not blank
            const double mm = 25.4 / 36.0;
            EXPECT_NEAR(p.left * mm, 15.0, 2.0);
            EXPECT_NEAR(p.right * mm, 15.0, 2.0);
            EXPECT_NEAR(p.bottom * mm, 15.0, 2.0);  // the footer
            EXPECT_GE(p.top * mm, 14.0);
            EXPECT_LE(p.top * mm, 20.0);
        }
    }
}

// Whatever the text above it pushes the stations to the foot of a sheet, their banner stays
// with the column heads and the first station. A weather note of a few hundred words moves the
// banner down line by line across the foot of the first sheet.
TEST(ReportPdf, TheStationsBannerNeverStandsAloneAtTheFootOfASheet) {
    UseHeadlessWebEngine();
    const Simulated m = SimulatedMeasurement();
    int bannersSeen = 0;
    for (int words = 200; words <= 260; words += 10) {
        SCOPED_TRACE(std::to_string(words) + " words of weather");
        std::string weather;
        for (int i = 0; i < words; ++i)
            weather += i == 0 ? "windy" : " windy";
        const auto tds = test::TestPath("windy.tds");
        const auto changed =
            test::RunProcess({kCli, "reprocess", m.tds.string(), "--set",
                              "SiteInformation/MeasurementWeather=" + weather, "-o", tds.string()});
        ASSERT_EQ(changed.exit_code, 0) << changed.err;
        const auto pdf = test::TestPath("windy.pdf");
        const auto r =
            test::RunProcess({kCli, "report", tds.string(), "--pdf", pdf.string()}, kRenderLimit);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // pdftotext ends each page with a form feed.
        std::istringstream pages(PdfText(pdf));
        int page = 0;
        for (std::string text; std::getline(pages, text, '\f');) {
            ++page;
            std::istringstream lines(text);
            bool banner = false, first = false;
            for (std::string line; std::getline(lines, line);) {
                const std::vector<std::string> w = Words(line);
                banner = banner || (w.size() == 1 && w[0] == "Stations");
                first = first || (banner && !w.empty() && w[0] == "LEW");
            }
            if (banner) {
                ++bannersSeen;
                EXPECT_TRUE(first)
                    << "the banner stands alone at the foot of page " << page << ":\n"
                    << text;
            }
        }
    }
    EXPECT_EQ(bannersSeen, 7);
}

// A report page that is not there gives no PDF (not one of the browser's error page).
TEST(ReportPdf, AMissingReportPageExitsWithoutAPdf) {
    UseHeadlessWebEngine();
    const Simulated m = SimulatedMeasurement();
    const auto empty = test::TestPath("empty-data");
    std::filesystem::create_directories(empty / "Views");
    setenv("TARVIK_DATA_DIR", empty.c_str(), 1);
    const auto pdf = test::TestPath("none.pdf");
    const auto r =
        test::RunProcess({kCli, "report", m.tds.string(), "--pdf", pdf.string()}, kRenderLimit);
    unsetenv("TARVIK_DATA_DIR");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("the report page is missing"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // Nor does a file that is no measurement; the folder run goes on past it and says so.
    const auto folder = test::TestPath("office");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(m.tds, folder / "a.tds");
    test::WriteFileBytes(folder / "b.tds", "not a measurement");
    const auto all = test::RunProcess({kCli, "report", "--pdf-dir", folder.string()}, kRenderLimit);
    EXPECT_EQ(all.exit_code, 1);
    EXPECT_NE(all.err.find("[1/2] a.tds -> a.pdf"), std::string::npos) << all.err;
    EXPECT_NE(all.err.find("[2/2] b.tds -> b.pdf"), std::string::npos) << all.err;
    EXPECT_NE(all.err.find("1 of 2 reports were not written"), std::string::npos) << all.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "a.pdf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.pdf"));
}

// The desktop program's own switch: no session bus is needed (none is asked for a name, no
// running window is handed the file) and the program settings are read, never written.
TEST(ReportPdf, TheDesktopProgramNeedsNoBusAndSavesNoSettings) {
    UseHeadlessWebEngine();
    const Simulated m = SimulatedMeasurement();
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    const auto pdf = test::TestPath("desk.pdf");
    const auto r = test::RunProcess({test::BuiltProgram("src/ui/tarvik").string(), "--report-pdf",
                                     m.tds.string(), pdf.string()},
                                    kRenderLimit);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(r.err.find("automation"), std::string::npos) << r.err;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    for (const auto& e : std::filesystem::recursive_directory_iterator(
             config, std::filesystem::directory_options::skip_permission_denied))
        EXPECT_NE(e.path().filename(), "AppSettings.conf") << e.path();
    // A file that is no measurement: exit 1, the reason, no PDF.
    test::WriteFileBytes(test::TestPath("junk.tds"), "junk");
    const auto junk =
        test::RunProcess({test::BuiltProgram("src/ui/tarvik").string(), "--report-pdf",
                          test::TestPath("junk.tds").string(), test::TestPath("junk.pdf").string()},
                         kRenderLimit);
    EXPECT_EQ(junk.exit_code, 1);
    EXPECT_NE(junk.err.find("tarvik: no report written: cannot open"), std::string::npos)
        << junk.err;
    EXPECT_FALSE(std::filesystem::exists(test::TestPath("junk.pdf")));
}

}  // namespace
}  // namespace tarvik
