#pragma once
// Watches a panel's number inputs: leaving one whose text will not be stored as typed shows a
// pale-yellow tip under it that says what will happen to it (the core's note); leaving any input,
// typing, or the panel being hidden (another page) hides the tip.
#include <QList>
#include <QObject>

#include "app/number_entry.h"

class QLineEdit;
class QWidget;

namespace tarvik::ui {

class TipWindow;

class NumberTip : public QObject {
    Q_OBJECT
  public:
    NumberTip(QList<QLineEdit*> numbers, NumberKind kind, QWidget* owner);
    ~NumberTip() override;
    TipWindow& Tip() { return *tip_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    NumberKind kind_;
    QWidget* owner_;
    TipWindow* tip_;
};

}  // namespace tarvik::ui
