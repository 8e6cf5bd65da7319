/*
 * Filters the events of a set of line edits and shows a shared tip below the one left with text
 * that does not parse. Typing hides the tip again, as does leaving any of the edits.
 */
#include "ui/panels/number_tip.h"

#include <QEvent>
#include <QLineEdit>

#include "ui/panels/tip_window.h"

namespace tarvik::ui {

NumberTip::NumberTip(QList<QLineEdit*> numbers, bool integers, QWidget* owner)
    : QObject(owner), integers_(integers), tip_(new TipWindow(owner)) {
    tip_->hide();
    for (QLineEdit* edit : numbers) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, tip_, &QWidget::hide);
    }
}

NumberTip::~NumberTip() = default;

bool NumberTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    tip_->hide();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const QString text = edit ? edit->text().trimmed() : QString();
    bool ok = true;
    // Blank text counts as valid, and so does a watched object that is no line edit, so edit is
    // never null where ok is false.
    if (!text.isEmpty()) {
        if (integers_)
            text.toInt(&ok);
        else
            text.toDouble(&ok);
    }
    if (!ok && edit->isVisible()) {
        const QPoint below = edit->mapToGlobal(QPoint(edit->width() / 2, edit->height()));
        tip_->ShowAt(below, QString(), QString::fromLatin1(kNotANumber), QColor(255, 255, 208),
                     Qt::red, Qt::black);
    }
    // The edit still gets its focus event.
    return false;
}

}  // namespace tarvik::ui
