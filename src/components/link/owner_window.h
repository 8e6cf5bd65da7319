#pragma once
// The owner window handed to dialogs and the status indicator. The core never looks inside;
// the user interface layer defines it. A null pointer means no window.
namespace tarvik {
struct OwnerWindow;
}
