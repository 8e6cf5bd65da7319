#pragma once
// Context help beside a panel's inputs: the Help folder's page of the focused control's topic.
// A missing page is said plainly in the panel.
#include <QHash>
#include <QTextBrowser>
#include <filesystem>
#include <functional>

namespace tarvik::ui {

class HelpPanelWidget : public QTextBrowser {
    Q_OBJECT
  public:
    // `metric` says which unit system the pages are shown in (metric when not given).
    HelpPanelWidget(std::filesystem::path helpFolder, QWidget* parent = nullptr,
                    std::function<bool()> metric = {});

    // Shows topic + ".xml" from the Help folder, in the unit system in use.
    void ShowTopic(const QString& topic);
    const QString& Topic() const { return topic_; }
    // The page's "file:///" address.
    const QString& Address() const { return address_; }
    bool TopicFound() const { return found_; }

    // Shows the topic of `panel`'s focused control whenever the focus moves into the panel and
    // the help panel is visible; controls not in `topics` show `otherTopic`.
    void Follow(QWidget* panel, QHash<const QWidget*, QString> topics, QString otherTopic);

  private:
    void FocusMoved(QWidget* now);

    std::filesystem::path folder_;
    std::function<bool()> metric_;
    bool shown_metric_ = true;
    QString topic_;
    QString address_;
    bool found_ = false;
    QWidget* panel_ = nullptr;
    QHash<const QWidget*, QString> topics_;
    QString other_topic_;
};

}  // namespace tarvik::ui
