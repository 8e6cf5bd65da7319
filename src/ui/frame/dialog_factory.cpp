#include "ui/frame/dialog_factory.h"

#include <memory>

#include "app/application.h"
#include "app/dialogs/dialog_ids.h"
#include "ui/dialogs/azimuth_dialog.h"
#include "ui/dialogs/compass_check_dialog.h"
#include "ui/dialogs/connection_dialog.h"
#include "ui/dialogs/data_collection_dialog.h"
#include "ui/dialogs/dialog_registry.h"
#include "ui/dialogs/export_dialog.h"
#include "ui/dialogs/extrapolation_dialog.h"
#include "ui/dialogs/fields_dialog.h"
#include "ui/dialogs/graph_settings_dialog.h"
#include "ui/dialogs/program_settings_dialog.h"
#include "ui/dialogs/rating_dialog.h"
#include "ui/dialogs/scale_dialog.h"
#include "ui/dialogs/snr_threshold_dialog.h"
#include "ui/dialogs/sound_speed_dialog.h"
#include "ui/dialogs/system_settings_dialog.h"

namespace tarvik::ui {

void RegisterDialogs(DialogRegistry& registry) {
    registry.Add(kDialogSoundSpeed, RunSoundSpeedDialog);
    registry.Add(kDialogSnrThreshold, RunSnrThresholdDialog);
    registry.Add(kDialogFieldSettings, RunFieldsDialog);
    registry.Add(kDialogScale, RunScaleDialog);
    registry.Add(kDialogGraphSettings, RunGraphSettingsDialog);
    registry.Add(kDialogAzimuth, RunAzimuthDialog);
    registry.Add(kDialogCompassCalibration, RunCompassCheckDialog);
    registry.Add(kDialogExtrapolation, RunExtrapolationDialog);
    registry.Add(kDialogExport, RunExportDialog);
    registry.Add(kDialogSystemSettings, RunSystemSettingsDialog);
    registry.Add(kDialogDataCollection, RunDataCollectionDialog);
    registry.Add(kDialogProgramSettings, RunProgramSettingsDialog);
    registry.Add(kDialogRating, RunRatingDialog);
}

void ConfigureConnectionDialogs(Application& app) {
    // The dialog finds its owner window when the communicator hands it over.
    auto factory = [&app]() -> std::unique_ptr<IConnectionDialog> {
        app.LeaveDialogToWindow();
        return std::make_unique<ConnectionDialog>();
    };
    app.Communicator().SetConnectionDialogFactory(factory);
    app.Gps().SetConnectionDialogFactory(factory);
}

}  // namespace tarvik::ui
