#pragma once
// Watches a panel's number inputs: leaving one whose text is not a number shows a pale-yellow
// tip under it (the value is stored as 0); leaving any input or typing hides the tip.
#include <QList>
#include <QObject>

class QLineEdit;

namespace tarvik::ui {

class TipWindow;

class NumberTip : public QObject {
    Q_OBJECT
  public:
    NumberTip(QList<QLineEdit*> numbers, bool integers, QWidget* owner);
    ~NumberTip() override;
    TipWindow& Tip() { return *tip_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool integers_;
    TipWindow* tip_;
};

// What an unparsable number says.
inline constexpr const char* kNotANumber = "Not a number: it is stored as 0.";

}  // namespace tarvik::ui
