/*
 * Gives each program command a fixed number, once as an enumerator for code and once as a table
 * row that pairs the number with the command's text name and a handler text. The table spells its
 * numbers as literals, so the compiler does not tie a row to its enumerator. A command added or
 * renumbered has to be entered in both lists.
 */
#pragma once
// The program's named commands and their numbers, registered with the commander in this order.
#include <array>
#include <string_view>

namespace tarvik {

// The values are written out, so moving a line renumbers nothing. They run from 1 to 45 without a
// gap, while the table leaves out 15.
enum class CommandId : int {
    OpenFile = 1,
    SaveFile = 2,
    Connect = 3,
    UpdateConnection = 4,
    Disconnect = 5,
    StartMeasurement = 6,
    StartStation = 7,
    StopStation = 8,
    OkNewStation = 9,
    CancelStation = 10,
    AcceptStation = 11,
    RepeatStation = 12,
    EndSection = 13,
    ExportData = 14,
    ReadRealtimeData = 15,  // not registered: reachable only by number
    ShowHtmlPage = 16,
    ShowStartPage = 17,
    ShowSystemPage = 18,
    ShowDataPage = 19,
    ShowResultsPage = 20,
    ShowSystemSettingsDialog = 21,
    ShowDataCollectionDialog = 22,
    ShowDischargeRatingDialog = 23,
    ShowApplicationSettings = 24,
    ShowAllFieldSettings = 25,
    ShowAzimuthDialog = 26,
    VelocityReferenceSystem = 27,
    VelocityReferenceBottomTrack = 28,
    VelocityReferenceGps = 29,
    ShowSoundSpeed = 30,
    ShowProfileExtrapolation = 31,
    ShowSNRCutoff = 32,
    ConnectGps = 33,
    DisconnectGps = 34,
    ViewReport = 35,
    QuickStartGuide = 36,
    CompassCalibration = 37,
    SetSystemTime = 38,
    AdminMode = 39,
    ShowAllSettings = 40,
    NextStation = 41,
    PreviousStation = 42,
    Print = 43,
    HelpAbout = 44,
    ExitApplication = 45,
};

// Both texts are views and own nothing; the literals used below last as long as the program.
struct CommandEntry {
    int number;
    std::string_view name;
    std::string_view handler;
};

// The index is not the command number: OpenFile (1) is at index 0, but with 15 left out
// ShowHtmlPage (16) is at index 14 and ExitApplication (45) at index 43, so look a row up by its
// number field. The size must follow the rows: a row too many does not compile, while a row too
// few leaves an entry with number 0 and empty texts.
inline constexpr std::array<CommandEntry, 44> kCommandTable{{
    {1, "OpenFile", "Application"},
    {2, "SaveFile", "Application"},
    {3, "Connect", "Application"},
    {4, "UpdateConnection", "Application"},
    {5, "Disconnect", "Application"},
    {6, "StartMeasurement", "Application"},
    {7, "StartStation", "Application"},
    {8, "StopStation", "Application"},
    {9, "OkNewStation", "Application"},
    {10, "CancelStation", "Application"},
    {11, "AcceptStation", "Application"},
    {12, "RepeatStation", "Application"},
    {13, "EndSection", "Application"},
    {14, "ExportData", "Application"},
    {16, "ShowHtmlPage", "Application"},
    {17, "ShowStartPage", "Application"},
    {18, "ShowSystemPage", "Application"},
    {19, "ShowDataPage", "Application"},
    {20, "ShowResultsPage", "Application"},
    {21, "ShowSystemSettingsDialog", "Application"},
    {22, "ShowDataCollectionDialog", "Application"},
    {23, "ShowDischargeRatingDialog", "Application"},
    {24, "ShowApplicationSettings", "Application"},
    {25, "ShowAllFieldSettings", "Application"},
    {26, "ShowAzimuthDialog", "Application"},
    {27, "VelocityReferenceSystem", "Application"},
    {28, "VelocityReferenceBottomTrack", "Application"},
    {29, "VelocityReferenceGps", "Application"},
    {30, "ShowSoundSpeed", "Application"},
    {31, "ShowProfileExtrapolation", "Application"},
    {32, "ShowSNRCutoff", "Application"},
    {33, "ConnectGps", "Application"},
    {34, "DisconnectGps", "Application"},
    {35, "ViewReport", "Application"},
    {36, "QuickStartGuide", "Application"},
    {37, "CompassCalibration", "Application"},
    {38, "SetSystemTime", "Application"},
    {39, "AdminMode", "Application"},
    {40, "ShowAllSettings", "Application"},
    {41, "NextStation", "Application"},
    {42, "PreviousStation", "Application"},
    {43, "Print", "Application"},
    {44, "HelpAbout", "HelpAbout"},
    {45, "ExitApplication", "Application"},
}};

}  // namespace tarvik
