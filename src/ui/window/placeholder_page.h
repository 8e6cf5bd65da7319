#pragma once
// A page whose widgets a later version brings: it says so plainly and names the stage.
#include <QLabel>

#include "ui/window/page.h"

namespace tarvik::ui {

class PlaceholderPage : public Page {
    Q_OBJECT
  public:
    PlaceholderPage(QString name, QWidget* parent = nullptr);
    void SetDetail(const QString& detail);

  private:
    QString name_;
    QLabel* label_;
};

}  // namespace tarvik::ui
