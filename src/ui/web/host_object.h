#pragma once
// The "Window" object a page receives from the widget that shows it: the desktop's colours and
// font for the page's style sheet, and the requests a page makes of its host (Enter and Escape
// with nothing focused, a native command identifier with the rectangle of the control that
// raised it, the height the content needs, closing a dialog). Requests reach the host after
// the page's call has returned, so a modal loop they open never runs inside that call.
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace tarvik::ui {

class HostObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap Palette READ Palette NOTIFY lookChanged)
    Q_PROPERTY(QString FontFamily READ FontFamily NOTIFY lookChanged)
    Q_PROPERTY(double FontPointSize READ FontPointSize NOTIFY lookChanged)
  public:
    // The colours and font are those of `widget` (the application's when none).
    HostObject(const QWidget* widget, QObject* parent);
    // Takes the widget's colours and font again (the desktop's changed).
    void UpdateLook(const QWidget* widget);

    // CSS colour texts by role: window, windowText, base, alternateBase, text, button,
    // buttonText, highlight, highlightedText, mid, dark, light, link, disabledText,
    // disabledButtonText, banner, bannerText.
    QVariantMap Palette() const { return palette_; }
    QString FontFamily() const { return font_family_; }
    double FontPointSize() const { return font_point_size_; }

    Q_INVOKABLE void Enter();
    Q_INVOKABLE void Escape();
    Q_INVOKABLE void NativeCommand(int id, int x, int y, int width, int height);
    Q_INVOKABLE void SetContentHeight(int height);
    Q_INVOKABLE void Close();

  signals:
    void lookChanged();
    void enterRequested();
    void escapeRequested();
    void nativeCommandRequested(int id, QRect anchor);
    void contentHeightRequested(int height);
    void closeRequested();

  private:
    QVariantMap palette_;
    QString font_family_;
    double font_point_size_ = 10.0;
};

}  // namespace tarvik::ui
