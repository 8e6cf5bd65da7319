#pragma once
// A colour swatch: a button painted in its colour that opens the colour dialog on a click or
// on Space while it has the focus (Enter stays the dialog's OK). The colour chosen is only
// held, for the dialog's model to store with its other values.
#include <QPushButton>
#include <cstdint>

namespace tarvik::ui {

class ColorSwatch : public QPushButton {
    Q_OBJECT
  public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    std::uint32_t Color() const { return argb_; }
    // Shows the colour (as loaded: no change is told).
    void SetColor(std::uint32_t argb);
    // Opens the colour dialog on the colour held; true when one was chosen.
    bool Choose();

  signals:
    void colorChosen();

  private:
    void Paint();

    std::uint32_t argb_ = 0xFF000000;
};

}  // namespace tarvik::ui
