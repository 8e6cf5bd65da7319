#pragma once
// The discharge report of a measurement file written as a PDF without a window: the same
// tree, page and printing as the report viewer's Save as PDF. Reads the program settings but
// changes nothing of them, and needs no session bus.
#include <QPageSize>
#include <filesystem>
#include <string>

namespace tarvik::ui {

struct ReportPdfJob {
    std::filesystem::path dataFolder;   // the program's data folder (Reports, AppSettings.conf)
    std::filesystem::path measurement;  // the .tds file
    std::filesystem::path pdf;          // the file to write
    QPageSize paper{QPageSize::A4};
};

// Writes the PDF; false with the reason (nothing is written then).
bool WriteReportPdf(const ReportPdfJob& job, std::string* error);

// A page of the program's own (the quick start guide) as a PDF, by the same page host and
// printing as the report: the page's folder is all it may load, and it says when it is ready
// by calling Ready() on the web channel's "Collection" object. False with the reason.
bool WritePagePdf(const std::filesystem::path& page, const std::filesystem::path& pdf,
                  const QPageSize& paper, std::string* error);

// The paper named "A4" or "Letter" (any letter case); the system's default paper otherwise.
QPageSize ReportPaperNamed(const std::string& name);

}  // namespace tarvik::ui
