#pragma once
// A native popup menu built from the core's item list; returns the chosen item's native
// identifier (0 when the menu was dismissed).
#include <QPoint>
#include <string>
#include <vector>

#include "app/native_commands.h"

class QWidget;

namespace tarvik::ui {

int RunPopup(const std::vector<PopupItem>& items, QPoint at, QWidget* parent);

}  // namespace tarvik::ui
