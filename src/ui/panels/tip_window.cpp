/*
 * Shows a framed tip with an optional title above a wrapped text. SetText measures both texts and
 * sizes the window, and paintEvent repeats the title's measurement to place the text below it, so
 * the two must use the same fonts and width. ShowFor builds on ShowAt, which sets texts and
 * colours before the window is moved and shown.
 */
#include "ui/panels/tip_window.h"

#include <QLineEdit>
#include <QPainter>

namespace tarvik::ui {
namespace {

constexpr int kWrapWidth = 380;

}  // namespace

TipWindow::TipWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TipWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 10, 10);
}

QFont TipWindow::TitleFont() const {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

QFont TipWindow::TextFont() const {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    return f;
}

QRect TipWindow::Measure(const QFont& font, const QString& s, bool wrap) const {
    // An empty text has no height, so it takes no room in the window.
    if (s.isEmpty())
        return {};
    const QFontMetrics m(font);
    // The height of 10000 leaves only the width to limit the text, so long lines wrap at
    // kWrapWidth.
    return m.boundingRect(QRect(0, 0, kWrapWidth, 10000), wrap ? Qt::TextWordWrap : 0, s);
}

void TipWindow::SetText(const QString& title, const QString& text) {
    if (title == title_ && text == text_)
        return;
    title_ = title;
    text_ = text;
    const QRect t = Measure(TitleFont(), title_, true);
    const QRect b = Measure(TextFont(), text_, true);
    // With a title 18 high and a text 32 high the window is 18 + 32 + 15 = 65 high; with only one
    // of them the extra is 10.
    const int gap = !title_.isEmpty() && !text_.isEmpty()   ? 15
                    : !title_.isEmpty() || !text_.isEmpty() ? 10
                                                            : 0;
    resize(std::max(t.width(), b.width()) + 20, t.height() + b.height() + gap);
}

void TipWindow::SetColors(const QColor& fill, const QColor& text, const QColor& border) {
    fill_ = fill;
    text_colour_ = text;
    border_ = border;
}

void TipWindow::ShowAt(const QPoint& screenPos, const QString& title, const QString& text,
                       const QColor& fill, const QColor& textColour, const QColor& border) {
    SetText(title, text);
    SetColors(fill, textColour, border);
    // SetText returns early for unchanged texts and SetColors does not repaint, so new colours on
    // the same tip need this call.
    update();
    move(screenPos);
    show();
}

void TipWindow::ShowFor(QWidget* control, const QString& title, const QString& text,
                        const QColor& fill, const QColor& textColour, const QColor& border) {
    control->setFocus();
    const QPoint below = control->mapToGlobal(QPoint(control->width() / 2, control->height()));
    ShowAt(below, title, text, fill, textColour, border);
    // The text is selected after the focus has moved, so the next key typed replaces the whole
    // value.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
        edit->end(true);
    }
}

void TipWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), fill_);
    p.setPen(QPen(border_, 2));
    // A 2-pixel pen straddles its path, so the rectangle is inset by 1 to keep the frame inside
    // the window.
    p.drawRect(QRect(1, 1, w - 2, h - 2));
    p.setPen(text_colour_);
    const int title_height = Measure(TitleFont(), title_, true).height();
    if (!title_.isEmpty()) {
        p.setFont(TitleFont());
        p.drawText(QRect(10, 5, w, h + 5), Qt::AlignLeft | Qt::AlignTop, title_);
    }
    p.setFont(TextFont());
    const QRect text_rect =
        title_.isEmpty() ? QRect(10, 5, w - 10, h + 5) : QRect(10, title_height + 5, w - 10, h + 5);
    p.drawText(text_rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

}  // namespace tarvik::ui
