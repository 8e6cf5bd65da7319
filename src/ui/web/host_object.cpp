/*
 * Turns a widget's palette and font into values a page's style sheet can use, and turns calls from
 * the page into signals for the host widget. UpdateLook refreshes the stored look and announces it
 * with lookChanged. Most requests are put off through a zero timer, so their handlers run from the
 * event loop and not inside the script's call.
 */
#include "ui/web/host_object.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTimer>
#include <QWidget>

namespace tarvik::ui {

namespace {

// Gives "#rrggbb" and drops any alpha: the banner's QColor(100, 149, 237) becomes "#6495ed".
QString Css(const QColor& c) {
    return c.name(QColor::HexRgb);
}

QVariantMap PaletteMap(const QPalette& p) {
    // Section banners keep the program's blue with white text whatever the desktop's colours.
    return {
        {QStringLiteral("window"), Css(p.color(QPalette::Window))},
        {QStringLiteral("windowText"), Css(p.color(QPalette::WindowText))},
        {QStringLiteral("base"), Css(p.color(QPalette::Base))},
        {QStringLiteral("alternateBase"), Css(p.color(QPalette::AlternateBase))},
        {QStringLiteral("text"), Css(p.color(QPalette::Text))},
        {QStringLiteral("button"), Css(p.color(QPalette::Button))},
        {QStringLiteral("buttonText"), Css(p.color(QPalette::ButtonText))},
        {QStringLiteral("highlight"), Css(p.color(QPalette::Highlight))},
        {QStringLiteral("highlightedText"), Css(p.color(QPalette::HighlightedText))},
        {QStringLiteral("mid"), Css(p.color(QPalette::Mid))},
        {QStringLiteral("dark"), Css(p.color(QPalette::Dark))},
        {QStringLiteral("light"), Css(p.color(QPalette::Light))},
        {QStringLiteral("link"), Css(p.color(QPalette::Link))},
        {QStringLiteral("disabledText"), Css(p.color(QPalette::Disabled, QPalette::Text))},
        {QStringLiteral("disabledButtonText"),
         Css(p.color(QPalette::Disabled, QPalette::ButtonText))},
        {QStringLiteral("banner"), Css(QColor(100, 149, 237))},
        {QStringLiteral("bannerText"), Css(Qt::white)},
    };
}

}  // namespace

HostObject::HostObject(const QWidget* widget, QObject* parent) : QObject(parent) {
    UpdateLook(widget);
}

void HostObject::UpdateLook(const QWidget* widget) {
    // Without a widget the application-wide palette and font are used.
    const QPalette palette = widget != nullptr ? widget->palette() : QApplication::palette();
    const QFont font = widget != nullptr ? widget->font() : QApplication::font();
    palette_ = PaletteMap(palette);
    font_family_ = font.family();
    // A font sized in pixels reports -1 points; the previous size is then kept, which is 10 at
    // first.
    if (font.pointSizeF() > 0)
        font_point_size_ = font.pointSizeF();
    // Raised after all three values are stored, because the three properties share this signal and
    // are read again on it.
    emit lookChanged();
}

void HostObject::Enter() {
    // With `this` as the timer's context, a request still pending when the object is destroyed is
    // dropped.
    QTimer::singleShot(0, this, &HostObject::enterRequested);
}

void HostObject::Escape() {
    QTimer::singleShot(0, this, &HostObject::escapeRequested);
}

void HostObject::NativeCommand(int id, int x, int y, int width, int height) {
    const QRect anchor(x, y, width, height);
    // The id and rectangle are captured by value because the call's arguments are gone by the time
    // the timer fires.
    QTimer::singleShot(0, this, [this, id, anchor] { emit nativeCommandRequested(id, anchor); });
}

// Emitted at once, unlike the other requests: a directly connected handler runs before the page's
// call returns.
void HostObject::SetContentHeight(int height) {
    emit contentHeightRequested(height);
}

void HostObject::Close() {
    QTimer::singleShot(0, this, &HostObject::closeRequested);
}

}  // namespace tarvik::ui
