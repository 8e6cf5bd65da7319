#include "app/native_commands.h"

#include <utility>

#include "app/gps_diagnostics.h"
#include "app/user_interface.h"
#include "file/work_session.h"
#include "instrument/gps_communicator.h"

namespace tarvik {
namespace {

struct NativeCommand {
    int id;
    const char* command;
};

constexpr NativeCommand kNativeCommands[] = {
    {270, "Connect"},
    {271, "Disconnect"},
    {1012, "OpenFile"},
    {1084, "SaveFile"},
    {1085, "SaveFileAs"},
    {274, "Print"},
    {276, "ExportData"},
    {1086, "ViewReport"},
    {1002, "ShowDischargeRatingDialog"},
    {1003, "ShowApplicationSettings"},
    {2501, "VelocityReferenceSystem"},
    {2502, "VelocityReferenceBottomTrack"},
    {2002, "ShowSoundSpeed"},
    {2003, "ShowProfileExtrapolation"},
    {2004, "ShowSNRCutoff"},
    {3002, "QuickStartGuide"},
    {3003, "HelpAbout"},
    {kShowFieldSettingsDialog, "ShowAllFieldSettings"},
};

// An id without a row in the table gives an item whose command is empty.
PopupItem Item(int id, std::string text, bool checked = false) {
    PopupItem item;
    item.id = id;
    item.text = std::move(text);
    item.command = NativeCommandText(id);
    item.checked = checked;
    return item;
}

PopupItem Separator() {
    return PopupItem{};
}

}  // namespace

std::string NativeCommandText(int id) {
    // Zero and an unknown id both give an empty text, so callers cannot tell them apart.
    if (id == 0)
        return {};
    for (const NativeCommand& c : kNativeCommands) {
        if (c.id == id)
            return c.command;
    }
    return {};
}

Collection InstrumentSettingsTree(const NativeContext& context) {
    Collection instrument;
    instrument.SetAt("Settings", context.session.System().Settings());
    instrument.SetAt("System", context.session.System().System());
    return instrument;
}

Collection FieldSettingsTree(const NativeContext& context) {
    Collection fields;
    context.session.Data().ProfileFields().SaveFieldSettings(*fields.CreateNode("Samples"));
    context.session.Data().CellFields().SaveFieldSettings(*fields.CreateNode("Profiles"));
    return fields;
}

bool RunWindowAction(const NativeContext& context, int id) {
    switch (id) {
        case kShowProgramSettings:
            context.ui.ShowSettingsTree("Application Settings", *context.settings);
            return true;
        case kShowInstrumentSettings:
            context.ui.ShowSettingsTree("System Settings", InstrumentSettingsTree(context));
            return true;
        case kShowFieldSettings:
            context.ui.ShowSettingsTree("AllSettings", FieldSettingsTree(context));
            return true;
        case kDiagnostics: {
            // The GPS link's trees pass through the diagnostics file, where they stay for
            // whoever looks into a link problem; the viewer then shows the journal.
            CollectGpsDiagnostics(context.gps);
            const CollectionPtr journal = context.session.Data().Journal();
            context.ui.ShowSettingsTree("Full Journal", journal ? *journal : Collection());
            return true;
        }
        default:
            return false;
    }
}

std::vector<PopupItem> NativePopup(int control, const NativeContext& context) {
    switch (control) {
        case kPopupTools:
            // The settings viewer and the diagnostics are the window's own actions: here they
            // are reached by keys as well as by the mouse.
            return {Item(1002, "Show Discharge Rating"),
                    Separator(),
                    Item(1003, "Program Settings"),
                    Separator(),
                    Item(kShowProgramSettings, "Application Settings"),
                    Item(kShowInstrumentSettings, "System Settings"),
                    Item(kShowFieldSettings, "Field Settings"),
                    Separator(),
                    Item(kDiagnostics, "Diagnostics")};
        case kPopupProcessing: {
            const std::int32_t reference = context.session.System().VelocityReference();
            PopupItem velocity;
            velocity.text = "Velocity Reference";
            velocity.submenu = {Item(2501, "System", reference == 0),
                                Item(2502, "Bottom-Track", reference == 1)};
            return {velocity, Item(2002, "Sound Speed"), Item(2003, "Profile Extrapolation"),
                    Item(2004, "SNR Threshold")};
        }
        case kPopupHelp:
            return {Item(3002, "Quick Start Guide"), Separator(), Item(3003, "About Tarvik Mode")};
        default:
            return {};
    }
}

NativeAnswer AnswerNative(int id, const NativeContext& context) {
    NativeAnswer answer;
    answer.popup = NativePopup(id, context);
    if (!answer.popup.empty()) {
        answer.kind = NativeAnswer::Kind::Popup;
        return answer;
    }
    answer.command = NativeCommandText(id);
    if (!answer.command.empty()) {
        answer.kind = NativeAnswer::Kind::Command;
        return answer;
    }
    switch (id) {
        case kShowProgramSettings:
        case kShowInstrumentSettings:
        case kShowFieldSettings:
        case kDiagnostics:
            answer.kind = NativeAnswer::Kind::WindowAction;
            break;
        default:
            break;
    }
    return answer;
}

}  // namespace tarvik
