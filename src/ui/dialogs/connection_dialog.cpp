#include "ui/dialogs/connection_dialog.h"

namespace tarvik::ui {

void ConfigureConnectionDialogs(Application&, QtUserInterface&) {
    // Until the window's dialog is built, the port named in the settings is used.
}

}  // namespace tarvik::ui
