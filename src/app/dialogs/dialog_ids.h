#pragma once
// The dialog templates the commands and the graphs run through IUserInterface::RunDialog.
namespace tarvik {

enum DialogId : int {
    kDialogSystemSettings = 110,
    kDialogDataCollection = 111,
    kDialogProgramSettings = 112,
    kDialogRating = 113,
    kDialogFieldSettings = 116,
    kDialogAzimuth = 117,
    kDialogSoundSpeed = 118,
    kDialogSnrThreshold = 119,
    kDialogExtrapolation = 120,
    kDialogScale = 134,
    kDialogGraphSettings = 135,
    kDialogExport = 138,
    kDialogCompassCalibration = 1037,  // the compass check (the instrument has no calibration)
};

}  // namespace tarvik
