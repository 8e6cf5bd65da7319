#include "ui/dialogs/color_swatch.h"

#include <QColorDialog>

namespace tarvik::ui {

ColorSwatch::ColorSwatch(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(48, 20);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &ColorSwatch::Choose);
    Paint();
}

void ColorSwatch::SetColor(std::uint32_t argb) {
    argb_ = argb;
    Paint();
}

bool ColorSwatch::Choose() {
    // Over the swatch's window, not the swatch: the swatch's look must not reach its buttons.
    QColorDialog dialog(QColor::fromRgba(argb_), window());
    dialog.setObjectName(QStringLiteral("colorDialog"));
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The alpha of the stored colour is kept: the dialog offers the colour only.
    const QColor chosen = dialog.selectedColor();
    argb_ = (argb_ & 0xFF000000U) | (chosen.rgb() & 0x00FFFFFFU);
    Paint();
    emit colorChosen();
    return true;
}

void ColorSwatch::Paint() {
    const QColor c = QColor::fromRgba(argb_);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid gray; }"
                                 "QPushButton:focus { border: 2px solid blue; }")
                      .arg(c.name()));
    setAccessibleName(c.name());
}

}  // namespace tarvik::ui
