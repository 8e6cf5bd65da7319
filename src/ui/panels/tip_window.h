#pragma once
// A pop-up tip placed under an input whose value was refused: a bold title line and a
// word-wrapped text in a framed box, shown without taking the focus.
#include <QColor>
#include <QWidget>

namespace tarvik::ui {

class TipWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TipWindow(QWidget* parent = nullptr);

    // Sizes the window for the texts without repainting; nothing happens for the same texts.
    void SetText(const QString& title, const QString& text);
    void SetColors(const QColor& fill, const QColor& text, const QColor& border);
    void ShowAt(const QPoint& screenPos, const QString& title, const QString& text,
                const QColor& fill, const QColor& textColour, const QColor& border);
    // Focuses the control, shows the tip under its middle and selects the control's text.
    void ShowFor(QWidget* control, const QString& title, const QString& text,
                 const QColor& fill = QColor(255, 255, 208), const QColor& textColour = Qt::red,
                 const QColor& border = Qt::black);

    const QString& Title() const { return title_; }
    const QString& Text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont TitleFont() const;
    QFont TextFont() const;
    QRect Measure(const QFont& font, const QString& s, bool wrap) const;

    QString title_ = QStringLiteral("Title1");
    QString text_ = QStringLiteral("Text1");
    QColor fill_{255, 255, 0};
    QColor text_colour_{Qt::black};
    QColor border_{Qt::black};
};

}  // namespace tarvik::ui
