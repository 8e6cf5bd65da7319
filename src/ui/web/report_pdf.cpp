#include "ui/web/report_pdf.h"

#include <strings.h>
#include <QWebEngineView>

#include "app/measurement_report.h"
#include "app/program_folders.h"
#include "app/program_settings.h"
#include "file/work_session.h"
#include "ui/web/report_page.h"
#include "ui/web/report_view.h"

namespace tarvik::ui {
namespace {

constexpr int kLoadLimitMs = 120000;

// The program settings as the window would read them, without the window's upgrade writing
// anything: the user's file, else the shipped defaults.
CollectionPtr ReadOnlyProgramSettings(const ProgramFolders& folders) {
    CollectionPtr settings = Collection::Create();
    if (!settings->ReadFromUserFile(kSettingsApplication, kSettingsFile) &&
        !settings->ReadFromFile(folders.base / kSettingsFile))
        settings->Reset();
    return settings;
}

// The report page the window shows: the settings' own once they have been upgraded, else the
// program's.
std::filesystem::path ReportPagePath(const Collection& settings, const ProgramFolders& folders) {
    const std::filesystem::path shipped = folders.reports / "Report.htm";
    if (settings.GetItemValue("Version", Variant(std::int32_t{1})).ToInt32() == 1 ||
        !settings.Has("Report") || !settings.IsNode("Report"))
        return shipped;
    const std::string chosen =
        settings.At("Report")->GetItemValue("ReportPath", Variant(shipped.string())).ToText();
    return chosen.empty() ? shipped : std::filesystem::path(chosen);
}

}  // namespace

bool WritePagePdf(const std::filesystem::path& page, const std::filesystem::path& pdf,
                  const QPageSize& paper, std::string* error) {
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(page, ec);
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("the page is missing: " + page.string());
    QWebEngineView view;
    const std::filesystem::path folder = file.parent_path();
    const Collection nothing;
    ReportPage shown(
        view, [folder] { return std::vector{folder}; }, file, nothing);
    if (!shown.WaitReady(kLoadLimitMs)) {
        return fail(shown.LoadFailed() ? "the page could not be loaded: " + file.string()
                                       : "the page did not say it was ready: " + file.string());
    }
    QString why;
    if (!shown.SavePdf(pdf, ReportPageLayout(paper), &why))
        return fail("cannot write " + pdf.string() + ": " + why.toStdString());
    return true;
}

bool WriteReportPdf(const ReportPdfJob& job, std::string* error) {
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    const ProgramFolders folders = ProgramFolders::Compute(job.dataFolder, HomeFolder());
    const CollectionPtr settings = ReadOnlyProgramSettings(folders);
    const std::filesystem::path page = ReportPagePath(*settings, folders);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(page, ec))
        return fail("the report page is missing: " + page.string());

    std::string opening;
    WorkSession session([&opening](const RaisedError& e) { opening += e.Text(); });
    const std::string file = std::filesystem::absolute(job.measurement, ec).string();
    if (!session.OpenFile(file))
        return fail("cannot open " + file + (opening.empty() ? std::string() : ": " + opening));

    const CollectionPtr tree = MeasurementReportTree(session.Data(), *settings, folders,
                                                     job.measurement.filename().string(),
                                                     ReportFindings(session.Data(), *settings));
    QWebEngineView view;
    const std::filesystem::path measurementFolder = std::filesystem::path(file).parent_path();
    ReportPage report(
        view,
        [folders, measurementFolder] {
            return std::vector{folders.base, measurementFolder};
        },
        page, *tree);
    if (!report.WaitReady(kLoadLimitMs)) {
        return fail(report.LoadFailed() ? "the report page could not be loaded: " + page.string()
                                        : "the report page did not finish: " + page.string());
    }
    QString why;
    if (!report.SavePdf(job.pdf, ReportPageLayout(job.paper), &why))
        return fail("cannot write " + job.pdf.string() + ": " + why.toStdString());
    return true;
}

QPageSize ReportPaperNamed(const std::string& name) {
    if (strcasecmp(name.c_str(), "Letter") == 0)
        return QPageSize(QPageSize::Letter);
    if (strcasecmp(name.c_str(), "A4") == 0)
        return QPageSize(QPageSize::A4);
    return DefaultReportPaper();
}

}  // namespace tarvik::ui
