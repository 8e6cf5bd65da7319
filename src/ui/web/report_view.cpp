#include "ui/web/report_view.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/application.h"
#include "ui/web/pdf_printing.h"
#include "ui/web/report_page.h"

namespace tarvik::ui {

ReportView::ReportView(Application& app, const std::filesystem::path& page, const Collection& tree,
                       QWidget* owner)
    : QDialog(owner), app_(app), view_(new QWebEngineView(this)) {
    setObjectName(QStringLiteral("ReportView"));
    setWindowTitle(QStringLiteral("Discharge Report"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    auto* buttons = new QDialogButtonBox(this);
    print_ = buttons->addButton(tr("&Print..."), QDialogButtonBox::ActionRole);
    print_->setObjectName(QStringLiteral("ReportPrint"));
    save_ = buttons->addButton(tr("Save as P&DF..."), QDialogButtonBox::ActionRole);
    save_->setObjectName(QStringLiteral("ReportSavePdf"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("ReportClose"));
    layout->addWidget(buttons);
    connect(print_, &QPushButton::clicked, this, &ReportView::Print);
    connect(save_, &QPushButton::clicked, this, &ReportView::SaveAsPdf);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    report_ = new ReportPage(*view_, ProgramPageFolders(app), page, tree);
    resize(960, 720);
}

LocalWebPage& ReportView::WebPage() {
    return report_->WebPage();
}

namespace {

// The buttons stay off while the engine makes the PDF: a second job would find the first
// still running.
class ButtonsOff {
  public:
    ButtonsOff(QPushButton* a, QPushButton* b) : a_(a), b_(b) {
        a_->setEnabled(false);
        b_->setEnabled(false);
    }
    ~ButtonsOff() {
        a_->setEnabled(true);
        b_->setEnabled(true);
    }
    ButtonsOff(const ButtonsOff&) = delete;
    ButtonsOff& operator=(const ButtonsOff&) = delete;

  private:
    QPushButton* a_;
    QPushButton* b_;
};

}  // namespace

bool ReportView::PrintTo(QPrinter& printer, QString* error) {
    const ButtonsOff off(print_, save_);
    const QByteArray pdf = report_->Pdf(ReportPageLayout(printer.pageLayout().pageSize()), error);
    return !pdf.isEmpty() && PrintPdf(pdf, printer, error);
}

bool ReportView::SaveTo(const std::filesystem::path& file, const QPageSize& paper, QString* error) {
    const ButtonsOff off(print_, save_);
    return report_->SavePdf(file, ReportPageLayout(paper), error);
}

void ReportView::Print() {
    if (!report_->IsReady()) {
        Refused(tr("The report is not ready to print yet."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Discharge Report"));
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!PrintTo(printer, &error))
        Refused(error);
}

void ReportView::SaveAsPdf() {
    if (!report_->IsReady()) {
        Refused(tr("The report is not ready to save yet."));
        return;
    }
    QString start = QString::fromStdString(app_.OutputFolder().string());
    const std::string& measurement = app_.WorkSession().SaveFileName();
    if (!measurement.empty()) {
        std::filesystem::path pdf(measurement);
        pdf.replace_extension(".pdf");
        start = QString::fromStdString(pdf.string());
    }
    QFileDialog dialog(this, tr("Save Report as PDF"), start, tr("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString error;
    const std::filesystem::path file = dialog.selectedFiles().front().toStdString();
    if (!SaveTo(file, DefaultReportPaper(), &error))
        Refused(error);
}

void ReportView::Refused(const QString& reason) {
    QMessageBox::warning(this, QStringLiteral("Discharge Report"), reason);
}

QPageSize DefaultReportPaper() {
    const QPageSize paper = QPrinterInfo::defaultPrinter().defaultPageSize();
    if (paper.isValid())
        return paper;
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}

}  // namespace tarvik::ui
