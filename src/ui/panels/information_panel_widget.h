#pragma once
// The measurement information panel: the site and measurement values, shown and edited through
// the core's InformationPanelModel, which holds every rule (units, button texts, visibility);
// beside them the context help and the site photo.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;
class QTreeWidget;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class CommandRunner;
class HelpPanelWidget;
class ImageViewWidget;

class InformationPanelWidget : public QWidget {
    Q_OBJECT
  public:
    InformationPanelWidget(Application& app, CommandRunner& runner, QWidget* parent = nullptr);
    // Loads every control from the model (the page's refresh).
    void Refresh();
    // The site name selected and focused, as the panel is shown.
    void FocusFirst();
    // Reads the image file, stores it in the measurement as its site photo and shows it; a file
    // that is no image says so and stores nothing. False when nothing was stored.
    bool LoadImageFile(const QString& path);
    // The file chooser, then LoadImageFile.
    void ChooseImage();

    HelpPanelWidget& Help() { return *help_; }
    ImageViewWidget& Photo() { return *photo_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Edited();
    void ShowView();
    void ShowSitePhoto();
    void ShowFindings();
    void ShowProfileAction();

    Application& app_;
    CommandRunner& runner_;
    bool loading_ = false;
    QLineEdit* site_name_;
    QLineEdit* site_number_;
    QLineEdit* site_location_;
    QLineEdit* party_;
    QLineEdit* boat_;
    QLineEdit* weather_;
    QLineEdit* number_;
    QComboBox* start_edge_;
    QLabel* rated_label_;
    QLineEdit* rated_;
    QLineEdit* azimuth_;
    QPushButton* get_azimuth_;
    QComboBox* quality_;
    QLabel* level_start_label_;
    QLabel* level_end_label_;
    QPlainTextEdit* comments_;
    QPushButton* left_;
    QPushButton* right_;
    QPushButton* load_image_;
    HelpPanelWidget* help_;
    QWidget* entry_ = nullptr;
    QWidget* photo_box_ = nullptr;
    ImageViewWidget* photo_;
    QGroupBox* findings_box_ = nullptr;
    QTreeWidget* findings_ = nullptr;
    QPushButton* profile_action_ = nullptr;
};

}  // namespace tarvik::ui
