#include "ui/panels/number_tip.h"

#include <QEvent>
#include <QLineEdit>

#include "ui/panels/tip_window.h"

namespace tarvik::ui {

NumberTip::NumberTip(QList<QLineEdit*> numbers, NumberKind kind, QWidget* owner)
    : QObject(owner), kind_(kind), owner_(owner), tip_(new TipWindow(owner)) {
    tip_->hide();
    // The tip is a window of its own: it stays when its page goes unless told.
    owner->installEventFilter(this);
    for (QLineEdit* edit : numbers) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, tip_, &QWidget::hide);
    }
}

NumberTip::~NumberTip() = default;

bool NumberTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_) {
        if (event->type() == QEvent::Hide)
            tip_->hide();
        return false;
    }
    if (event->type() != QEvent::FocusOut)
        return false;
    tip_->hide();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || !edit->isVisible())
        return false;
    const std::string note = NumberEntryNote(edit->text().toStdString(), kind_);
    if (!note.empty()) {
        const QPoint below = edit->mapToGlobal(QPoint(edit->width() / 2, edit->height()));
        tip_->ShowAt(below, QString(), QString::fromStdString(note), QColor(255, 255, 208), Qt::red,
                     Qt::black);
    }
    return false;
}

}  // namespace tarvik::ui
