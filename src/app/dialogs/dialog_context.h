#pragma once
// What a dialog is given when a command runs it, and what it gives back besides OK or Cancel.
// The core fills it (Application::DialogContextFor); the window layer's dialog and the tests'
// scripted one build their model on it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/collection.h"
#include "components/variant.h"
#include "export/report_language.h"

namespace tarvik {

class COrvProcessedData;
class COrvSystem;
class ILink;
class IStatusIndicator;
class IUserInterface;
class SettingsDraft;
struct RatingCurve;

// Written by the dialog while it runs.
struct DialogOutcome {
    bool applied = false;  // an Apply was made: its commit stands whatever ends the dialog
    Variant value;         // a result the command hands on (the azimuth mean, ...)
};

// The graph a graph's dialog is opened from.
struct GraphSubject {
    int kind = -1;            // its kind (0 profiles, 1 stations, 2 to 4 cells); -1 no graph
    bool bottomAxis = false;  // the field is on its bottom axis
    int maxComponents = 3;    // the components it shows of a field at most
    // The graph settings dialog: the graph's settings node (the keys the graph saves), into
    // which OK writes the chosen settings, and the fields each axis may show.
    CollectionPtr settings;
    std::vector<std::string> bottomChoices;
    std::vector<std::string> leftChoices;
    std::vector<std::string> rightChoices;
};

struct DialogContext {
    COrvSystem* system = nullptr;         // the measurement's live trees, which a draft copies
    COrvProcessedData* data = nullptr;    // the data document bound to them
    CollectionPtr programSettings;        // the program settings
    int unitSystem = 1;                   // 0 English, anything else metric
    std::filesystem::path helpFolder;     // the help pages beside a dialog's inputs
    std::filesystem::path outputFolder;   // where new measurement files go (program setting)
    std::filesystem::path reportsFolder;  // the report pages shipped with the program
    ReportLanguageFolders languages;      // where the report language files are
    RatingCurve* rating = nullptr;        // the rating curve kept while the program runs
    // The one commit of the dialog's kind, given the draft that holds the edits. Empty: the
    // edited keys are stored and nothing else happens (CommitDraft).
    std::function<void(SettingsDraft&)> commit;
    ILink* link = nullptr;  // the instrument link, which the compass dialogs sample
    // The progress window over the compass's start and stop while the instrument is slow.
    std::shared_ptr<IStatusIndicator> indicator;
    IUserInterface* ui = nullptr;  // a dialog's own message boxes (fixed texts) and file choosers
    int field = -1;                // a graph dialog: the field it is about (-1 none)
    int table = 0;                 // and its table (0 profile fields, 1 cell fields)
    GraphSubject graph;
    mutable DialogOutcome outcome;
};

// What a command says of a dialog this version has not built.
inline std::string DialogUnavailableText(int id) {
    return "This dialog (" + std::to_string(id) + ") is not available yet in this version.";
}

}  // namespace tarvik
