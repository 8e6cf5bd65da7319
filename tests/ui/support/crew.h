#pragma once
// The crew at the keyboard, for window tests: answers every box and dialog that opens over the
// window as a person at the keys would.
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tarvik::test {

// The crew at the keyboard: Enter on every box (its default button answers) unless a button is
// queued for the next one, or a box is held open until a condition holds. Boxes are kept.
class Crew : public QObject {
  public:
    struct Box {
        std::string text, caption;
        QMessageBox::StandardButton defaultButton;
    };
    Crew() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {  // the connection dialog
                QTest::keyClick(modal, Qt::Key_Return);
                return;
            }
            if (hold_ && !hold_())
                return;
            hold_ = nullptr;
            QPushButton* def = box->defaultButton();
            boxes.push_back({box->text().toStdString(), box->windowTitle().toStdString(),
                             def ? box->standardButton(def) : QMessageBox::NoButton});
            if (!answers_.empty()) {
                const auto answer = answers_.front();
                answers_.pop_front();
                box->done(answer);
                return;
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer_.start();
    }
    void Answer(QMessageBox::StandardButton button) { answers_.push_back(button); }
    // The next box stays open until `until` holds (the crew reading it).
    void HoldUntil(std::function<bool()> until) { hold_ = std::move(until); }
    const Box* Last(const std::string& caption) const {
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            if (it->caption == caption)
                return &*it;
        return nullptr;
    }
    std::vector<Box> boxes;

  private:
    std::deque<QMessageBox::StandardButton> answers_;
    std::function<bool()> hold_;
    QTimer timer_;
};

}  // namespace tarvik::test
