#pragma once
// The main window's native command identifiers: the buttons the menu panel raises and the
// popup menus they open, with their items and check marks. The window draws the menus; what
// each identifier does lives here.
#include <string>
#include <vector>

#include "components/collection.h"

namespace tarvik {

class CGpsCommunicator;
class IUserInterface;
class WorkSession;

// What the native identifiers work on; all outlive the call.
struct NativeContext {
    WorkSession& session;           // the measurement's trees and data document
    const CollectionPtr& settings;  // the program settings
    CGpsCommunicator& gps;
    IUserInterface& ui;
};

struct PopupItem {
    int id = 0;            // 0 for a separator
    std::string text;      // the item's caption
    std::string command;   // the command text the item runs; empty for a submenu
    bool checked = false;  // shown with a check mark
    std::vector<PopupItem> submenu;
};

// The native identifiers that open a popup menu below their control.
inline constexpr int kPopupTools = 277;
inline constexpr int kPopupProcessing = 278;
inline constexpr int kPopupHelp = 279;
// The window's own actions: the settings viewer and the diagnostics.
inline constexpr int kShowProgramSettings = 1116;
inline constexpr int kShowInstrumentSettings = 1117;
inline constexpr int kShowFieldSettings = 1118;
inline constexpr int kShowFieldSettingsDialog = 1119;
inline constexpr int kDiagnostics = 203;

// The popup of a control (277, 278 or 279), its check marks from the application's state;
// empty for any other identifier.
std::vector<PopupItem> NativePopup(int control, const NativeContext& context);

// The settings trees the viewer shows for 1116, 1117 and 1118 (and ShowAllSettings, all three).
Collection InstrumentSettingsTree(const NativeContext& context);
Collection FieldSettingsTree(const NativeContext& context);

// Runs one of the window's own actions (1116, 1117, 1118, 203) through the user-interface
// services; false when `id` is not one of them.
bool RunWindowAction(const NativeContext& context, int id);

// The command text a plain native identifier (a button or a popup item) runs; empty when the
// identifier is not one.
std::string NativeCommandText(int id);

// What a native identifier is, in one answer: a popup to show, a command text to run, one of
// the window's own actions (for RunWindowAction), or none of these.
struct NativeAnswer {
    enum class Kind { None, Popup, Command, WindowAction } kind = Kind::None;
    std::vector<PopupItem> popup;
    std::string command;
};
NativeAnswer AnswerNative(int id, const NativeContext& context);

}  // namespace tarvik
