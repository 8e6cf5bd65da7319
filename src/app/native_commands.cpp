#include "app/native_commands.h"

#include <utility>

#include "app/application.h"
#include "app/gps_diagnostics.h"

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
    if (id == 0)
        return {};
    for (const NativeCommand& c : kNativeCommands) {
        if (c.id == id)
            return c.command;
    }
    return {};
}

Collection InstrumentSettingsTree(Application& app) {
    Collection instrument;
    instrument.SetAt("Settings", app.System().Settings());
    instrument.SetAt("System", app.System().System());
    return instrument;
}

Collection FieldSettingsTree(Application& app) {
    Collection fields;
    app.Data().ProfileFields().SaveFieldSettings(*fields.CreateNode("Samples"));
    app.Data().CellFields().SaveFieldSettings(*fields.CreateNode("Profiles"));
    return fields;
}

bool RunWindowAction(Application& app, int id) {
    switch (id) {
        case kShowProgramSettings:
            app.Ui().ShowSettingsTree("Application Settings", *app.Settings());
            return true;
        case kShowInstrumentSettings:
            app.Ui().ShowSettingsTree("System Settings", InstrumentSettingsTree(app));
            return true;
        case kShowFieldSettings:
            app.Ui().ShowSettingsTree("AllSettings", FieldSettingsTree(app));
            return true;
        case kDiagnostics: {
            // The GPS link's trees pass through the diagnostics file, where they stay for
            // whoever looks into a link problem; the viewer then shows the journal.
            CollectGpsDiagnostics(app.Gps());
            const CollectionPtr journal = app.Data().Journal();
            app.Ui().ShowSettingsTree("Full Journal", journal ? *journal : Collection());
            return true;
        }
        default:
            return false;
    }
}

std::vector<PopupItem> NativePopup(int control, const Application& app) {
    switch (control) {
        case kPopupTools:
            return {Item(1002, "Show Discharge Rating"), Separator(),
                    Item(1003, "Program Settings")};
        case kPopupProcessing: {
            const std::int32_t reference = app.VelocityReference();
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

}  // namespace tarvik
