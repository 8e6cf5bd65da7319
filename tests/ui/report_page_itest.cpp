// The report page with the tree of the small export measurement: what the page shows, read
// back from it, equals the tree; English units, a measurement without stations and the German
// labels; its PDF printed onto a PDF printer lies centred inside the printable area.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cmath>
#include <filesystem>
#include <string>

#include "export/report_tree.h"
#include "support/export_measurement.h"
#include "support/run_process.h"
#include "support/test_dir.h"
#include "ui/support/page_script.h"
#include "ui/web/pdf_printing.h"
#include "ui/web/report_page.h"

namespace tarvik::ui {
namespace {

constexpr int kLimitMs = 60000;
const std::filesystem::path kResources = std::filesystem::path(TARVIK_SOURCE_DIR) / "resources";
const std::filesystem::path kPage = kResources / "Reports" / "Report.htm";

using test::Eval;

std::string Text(const Collection& node, const std::string& key) {
    return node.Item(key).ToText();
}

// The report of the measurement in a view of its own, laid out.
class ReportOnPage : public ::testing::Test {
  protected:
    void Show(const COrvProcessedData& data, const std::string& language = "English") {
        auto settings = Collection::Create();
        settings->SetItem("Language", Variant(language));
        ReportContext context;
        context.languageFolder = test::TestPath("no-user-languages");
        context.installedLanguageFolder = kResources / "Reports" / "Languages";
        context.reportSettings = settings;
        context.fileName = "river.tds";
        context.findings = CheckQuality(data, QualityLimits{});
        context.computeUncertainty = [](Collection& node) {
            node.CreateNode("UncertaintyISO")->SetItem("Uncert-Total", Variant(0.0532));
            node.CreateNode("UncertaintyNN")->SetItem("Uncert-Total", Variant(0.041));
        };
        tree_ = Collection::Create();
        BuildReportTree(data, *tree_, context);
        view_ = std::make_unique<QWebEngineView>();
        report_ = new ReportPage(
            *view_, [] { return std::vector<std::filesystem::path>{kResources}; }, kPage, *tree_);
        ASSERT_TRUE(report_->WaitReady(kLimitMs));
    }
    // The text of the element showing a tree key ("User/SiteName").
    std::string Shown(const std::string& key) {
        return Eval(report_->WebPage(),
                    QStringLiteral("(function(){var e=document.querySelector('[data-key=\"%1\"]');"
                                   "return e ? e.textContent : '<absent>';})()")
                        .arg(QString::fromStdString(key)))
            .toString()
            .toStdString();
    }
    std::string Script(const QString& script) {
        return Eval(report_->WebPage(), script).toString().toStdString();
    }

    CollectionPtr tree_;
    std::unique_ptr<QWebEngineView> view_;
    ReportPage* report_ = nullptr;
};

TEST_F(ReportOnPage, ShowsTheTreesValues) {
    const auto data = test::MakeExportMeasurement();
    ASSERT_NO_FATAL_FAILURE(Show(*data));
    const Collection& user = *tree_->At("User");
    const Collection& d = *tree_->At("Data");
    const Collection& totals = *tree_->At("Statistics")->At("Totals");
    // Texts as they stand; a name with markup characters is shown, not interpreted.
    for (const char* key :
         {"SiteName", "SiteNumber", "SiteLocation", "Party", "BoatUsed", "Weather", "Comments"})
        EXPECT_EQ(Shown(std::string("User/") + key), Text(user, key)) << key;
    EXPECT_EQ(Shown("User/SiteName"), "Mill & Creek <North>");
    EXPECT_EQ(Shown("User/MeasurementNumber"), "7");
    for (const char* key : {"FileName", "StartDate", "StartTime", "EndTime", "SerialNumber",
                            "SystemFrequency", "MeasurementMode", "CorrantisVersion", "FootNote"})
        EXPECT_EQ(Shown(std::string("Data/") + key), Text(d, key)) << key;
    EXPECT_EQ(Shown("Data/CellSize"), Text(d, "CellSize") + " m");
    EXPECT_EQ(Shown("Data/GageHeightStart"), "1.250 m");
    EXPECT_EQ(Shown("Data/GageHeightMean"), Text(d, "GageHeightMean") + " m");
    EXPECT_EQ(Shown("Data/FirmwareVersion"), "9.2");
    EXPECT_EQ(Shown("Data/MagneticDeclination"), "12.5 \u00b0");
    for (const char* key : {"Width", "WaterDepth"})
        EXPECT_EQ(Shown(std::string("Statistics/Totals/") + key), Text(totals, key) + " m");
    EXPECT_EQ(Shown("Statistics/Totals/DischargeTotal"), Text(totals, "DischargeTotal") + " m3/s");
    EXPECT_EQ(Shown("Statistics/Totals/PercentDifference"),
              Text(totals, "PercentDifference") + " %");
    EXPECT_EQ(Shown("Statistics/Precise/DischargeTotal"), "Discharge: 0.970 m3/s");
    EXPECT_EQ(Shown("Uncertainty/UncertaintyISO/Uncert-Total"), "ISO 748: 5.3 %");
    EXPECT_EQ(Shown("Uncertainty/UncertaintyNN/Uncert-Total"),
              "Interpolated variance estimator: 4.1 %");
    EXPECT_EQ(Shown("Data/MeasurementRating"), "Not rated");
    EXPECT_EQ(Shown("Processing/SnrThreshold"), "3.0 dB");

    // Every station record, cell by cell, with the edges' labels.
    const Collection& records = *tree_->At("Records");
    ASSERT_EQ(Script("String(document.querySelectorAll('tr[data-record]').length)"),
              std::to_string(records.Count()));
    for (int r = 0; r < records.Count(); ++r) {
        const Collection& record = *records.At(r);
        for (int i = 0; i < record.Count(); ++i) {
            const std::string item = record.Name(i);
            if (item == "EdgeInfo" || item == "MeanPrfDirection")
                continue;
            EXPECT_EQ(Script(QStringLiteral("document.querySelector('tr[data-record=\"%1\"] "
                                            "td[data-item=\"%2\"]').textContent")
                                 .arg(r)
                                 .arg(QString::fromStdString(item))),
                      Text(record, item))
                << "record " << r << " " << item;
        }
    }
    EXPECT_EQ(Script("document.querySelector('tr[data-record=\"0\"] td').textContent"), "LEW");
    EXPECT_EQ(Script("document.querySelector('tr[data-record=\"2\"] td').textContent"), "3");
    EXPECT_EQ(Script("document.querySelector('tr[data-record=\"3\"] td').textContent"), "REW");
    // The findings, as many as the tree has.
    EXPECT_EQ(Script("String(document.querySelectorAll('tr[data-finding]').length)"),
              std::to_string(tree_->At("Data")->At("Quality")->At("Checks")->Count()));
}

TEST_F(ReportOnPage, EnglishUnits) {
    const auto data = test::MakeExportMeasurement();
    data->SetUnitSystem(0);
    ASSERT_NO_FATAL_FAILURE(Show(*data));
    EXPECT_EQ(Shown("Data/CellSize"), "0.82 ft");
    EXPECT_EQ(Shown("Statistics/Totals/Area"),
              Text(*tree_->At("Statistics")->At("Totals"), "Area") + " ft2");
    EXPECT_EQ(Shown("Data/RatingDischarge"), "70.6 ft3/s");  // 2 m3/s
    EXPECT_EQ(Shown("Data/FootNote"),
              "Note: Units for the above parameters are: Distance (ft), Velocity (ft/s), "
              "Area (ft2), Discharge (cfs)");
    EXPECT_EQ(Script("document.querySelector('table.stations th:nth-child(2)').textContent"),
              "Location(ft)");
}

TEST_F(ReportOnPage, AMeasurementWithoutStations) {
    const auto data = test::MakeExportMeasurement(0);
    ASSERT_NO_FATAL_FAILURE(Show(*data));
    EXPECT_EQ(Script("String(document.querySelectorAll('table.stations').length)"), "0");
    EXPECT_NE(Script("document.body.textContent").find("No stations were measured."),
              std::string::npos);
    EXPECT_EQ(Shown("Statistics/Totals/DischargeTotal"), "0.00 m3/s");
    EXPECT_EQ(Shown("Statistics/Precise/DischargeTotal"), "Discharge: 0.00 m3/s");
    EXPECT_EQ(Shown("Data/GageHeightStart"), "");
}

TEST_F(ReportOnPage, TheReportLanguageGivesTheLabels) {
    const auto data = test::MakeExportMeasurement();
    ASSERT_NO_FATAL_FAILURE(Show(*data, "German"));
    EXPECT_EQ(Script("document.querySelector('h1').textContent"), "Abflussmessprotokoll");
    EXPECT_EQ(Script("document.querySelector('table.stations th').textContent"), "Lot");
    // The values stay what the tree says.
    EXPECT_EQ(Shown("User/SiteName"), "Mill & Creek <North>");
    EXPECT_EQ(Text(*tree_->At("Settings"), "LanguagePath"),
              (kResources / "Reports" / "Languages" / "German.xml").string());
}

// A page that did not load is not printed: the engine would make a PDF of its error page.
TEST(ReportPageLoad, AMissingPageIsNeverReadyAndGivesNoPdf) {
    QWebEngineView view;
    Collection tree;
    ReportPage report(
        view, [] { return std::vector<std::filesystem::path>{kResources}; },
        test::TestPath("absent/Report.htm"), tree);
    EXPECT_FALSE(report.WaitReady(kLimitMs));
    EXPECT_TRUE(report.LoadFailed());
    QString error;
    EXPECT_TRUE(report.Pdf(ReportPageLayout(QPageSize(QPageSize::A4)), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(report.SavePdf(test::TestPath("r.pdf"), ReportPageLayout(QPageSize(QPageSize::A4)),
                                &error));
    EXPECT_FALSE(std::filesystem::exists(test::TestPath("r.pdf")));
}

// Print draws the report's PDF pages on the chosen printer: here a PDF printer, rendered back.
TEST_F(ReportOnPage, PrintedOnAPrinterCentredInsideThePrintableArea) {
    const auto data = test::MakeExportMeasurement();
    ASSERT_NO_FATAL_FAILURE(Show(*data));
    for (const auto paper : {QPageSize::A4, QPageSize::Letter}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const auto file = test::TestPath(paper == QPageSize::A4 ? "a4.pdf" : "letter.pdf");
        printer.setOutputFileName(QString::fromStdString(file.string()));
        printer.setPageSize(QPageSize(paper));
        QString error;
        const QByteArray pdf =
            report_->Pdf(ReportPageLayout(printer.pageLayout().pageSize()), &error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        ASSERT_TRUE(PrintPdf(pdf, printer, &error)) << error.toStdString();
        ASSERT_TRUE(std::filesystem::exists(file));

        const auto info = test::RunProcess({"/usr/bin/pdfinfo", file.string()});
        EXPECT_NE(info.out.find(paper == QPageSize::A4 ? "(A4)" : "(letter)"), std::string::npos)
            << info.out;
        // The ink of page 1 at 36 dpi (0.7 mm a pixel): the same margin left and right, and
        // nothing within the printer's own margins.
        const auto png = test::TestPath("printed");
        ASSERT_EQ(test::RunProcess({"/usr/bin/pdftoppm", "-gray", "-r", "36", "-f", "1", "-l", "1",
                                    "-singlefile", file.string(), png.string()})
                      .exit_code,
                  0);
        const std::string bytes = test::ReadFileBytes(png.string() + ".pgm");
        const auto header = bytes.find("255\n");
        ASSERT_NE(header, std::string::npos);
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(bytes.c_str(), "P5 %d %d", &w, &h), 2);
        int minX = w, maxX = -1, minY = h, maxY = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (static_cast<unsigned char>(
                        bytes[header + 4 + static_cast<std::size_t>(y * w + x)]) < 200) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        ASSERT_GE(maxX, 0) << "a blank page";
        const double mm = 25.4 / 36.0;
        const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
        const QRectF full = printer.pageLayout().fullRect(QPageLayout::Millimeter);
        EXPECT_NEAR(minX * mm, (w - 1 - maxX) * mm, 1.5);
        EXPECT_GE(minX * mm, printable.left() - full.left());
        EXPECT_GE((w - 1 - maxX) * mm, full.right() - printable.right());
        EXPECT_GE(minY * mm, printable.top() - full.top());
        EXPECT_GE((h - 1 - maxY) * mm, full.bottom() - printable.bottom());
        EXPECT_NEAR(minY * mm, (h - 1 - maxY) * mm, 5.0);
    }
}

}  // namespace
}  // namespace tarvik::ui
