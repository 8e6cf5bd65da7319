#pragma once
// The core's opaque owner window is a QWidget here.
#include <QWidget>

#include "components/link/owner_window.h"

namespace tarvik::ui {

inline OwnerWindow* AsOwner(QWidget* widget) {
    return reinterpret_cast<OwnerWindow*>(widget);
}
inline QWidget* FromOwner(OwnerWindow* owner) {
    return reinterpret_cast<QWidget*>(owner);
}

}  // namespace tarvik::ui
