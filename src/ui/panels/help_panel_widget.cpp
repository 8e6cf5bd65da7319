#include "ui/panels/help_panel_widget.h"

#include <QApplication>
#include <QFile>
#include <QUrl>

#include "app/help_text.h"

namespace tarvik::ui {

HelpPanelWidget::HelpPanelWidget(std::filesystem::path helpFolder, QWidget* parent,
                                 std::function<bool()> metric)
    : QTextBrowser(parent), folder_(std::move(helpFolder)), metric_(std::move(metric)) {
    setObjectName(QStringLiteral("c1114"));
    setOpenLinks(false);
    setFocusPolicy(Qt::NoFocus);  // reading help never takes the focus from an input
    setMinimumWidth(160);
}

void HelpPanelWidget::ShowTopic(const QString& topic) {
    const std::filesystem::path file = folder_ / (topic.toStdString() + ".xml");
    const QString path = QString::fromStdString(file.generic_string());
    address_ = QUrl::fromLocalFile(path).toString();
    const bool metric = !metric_ || metric_();
    if (topic == topic_ && metric == shown_metric_ && !toPlainText().isEmpty())
        return;
    topic_ = topic;
    shown_metric_ = metric;
    QFile f(path);
    found_ = f.open(QIODevice::ReadOnly);
    if (!found_) {
        setHtml(QStringLiteral("<p><b>%1</b></p><p>No help is available for this item: the help "
                               "file %2 is missing.</p>")
                    .arg(topic.toHtmlEscaped(), path.toHtmlEscaped()));
        return;
    }
    QString text = QString::fromStdString(InUnitSystem(f.readAll().toStdString(), metric));
    // The pages are XHTML; the rich-text reader wants no XML declaration.
    if (text.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype end = text.indexOf(QStringLiteral("?>"));
        if (end >= 0)
            text.remove(0, end + 2);
    }
    setHtml(text);
}

void HelpPanelWidget::Follow(QWidget* panel, QHash<const QWidget*, QString> topics,
                             QString otherTopic) {
    panel_ = panel;
    topics_ = std::move(topics);
    other_topic_ = std::move(otherTopic);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

void HelpPanelWidget::FocusMoved(QWidget* now) {
    // The last page stays when the focus leaves the panel or the application, which reports a null
    // widget.
    if (!now || !panel_ || !isVisibleTo(panel_) || !panel_->isAncestorOf(now))
        return;
    // A combo box's line edit or popup reports the inner widget: find the listed control.
    for (QWidget* w = now; w && w != panel_; w = w->parentWidget()) {
        const auto it = topics_.constFind(w);
        if (it != topics_.constEnd()) {
            ShowTopic(*it);
            return;
        }
    }
    ShowTopic(other_topic_);
}

}  // namespace tarvik::ui
