#pragma once
// The station panel without its widgets: the per-station inputs in display units, the results
// rows, the labels, button texts and visibility by stage, and the panel's operations (Enter,
// Escape, STOP, Save and Discard changes, Delete, End Section). The widgets show this model.
#include <cstddef>
#include <string>
#include <vector>

#include "app/panel_host.h"

namespace tarvik {

struct StationPanelInputs {  // display units (m or ft)
    double location = 0.0;
    double userWaterDepth = 0.0;
    double gaugeHeight = 0.0;
    double auxGaugeHeight = 0.0;
    double velCorrFactor = 1.0;
    double transducerDepth = 0.0;
    int surface = 0;  // 0 open water, 1 ice only, 2 ice and slush
    double iceThickness = 0.0;
    double iceDepth = 0.0;
    double slushDepth = 0.0;
    bool operator==(const StationPanelInputs&) const = default;
};

// A quality finding of the shown station, as one line of the panel.
struct PanelFinding {
    std::string text;  // "Alert: <message>"
    bool alert = false;
    bool operator==(const PanelFinding&) const = default;
};

struct StationPanelView {
    std::string header;     // "   <noun> Information"
    std::string titleLine;  // control 218
    std::string enterText, escapeText;
    bool enterVisible = false, escapeVisible = false;
    bool stopVisible = false, endSectionVisible = false, deleteVisible = false;
    std::string deleteText;
    bool previousEnabled = false, nextEnabled = false;
    bool saveChangesVisible = false;
    bool inputsEnabled = true, transducerEnabled = true;
    bool iceRowsVisible = false, slushRowVisible = false;
    bool resultsVisible = false;
    bool profileGraphsVisible = false;  // in place of the help panel
    // Labels with their units and the results rows' labels and texts (empty when blank).
    std::string locationLabel, userDepthLabel, gaugeLabel, auxGaugeLabel, transducerLabel,
        iceThicknessLabel, iceDepthLabel, slushDepthLabel;
    std::string meanSpeedLabel, depthLabel, dischargeLabel, totalLabel, percentLabel;
    std::string meanSpeed, depth, discharge, total, percent, voltage;
    // "Records refused: N" for a station whose damaged records were refused; empty otherwise.
    std::string refused;
    // The shown station's quality findings, alerts first (none for a station being entered).
    std::vector<PanelFinding> findings;
    // The panel lists the first `findingsListed` of them, so that it keeps to a small screen
    // however many there are; `moreFindings` then names the rest ("+N more, ...").
    std::size_t findingsListed = 0;
    std::string moreFindings;
};

class StationPanelModel {
  public:
    explicit StationPanelModel(PanelContext context) : ctx_(context) {}

    // Refreshes inputs and view from the measurement (every refresh of the page).
    void Fill();
    // Refreshes the view, and the inputs too unless the operator typed into them for the
    // station still shown: a visit to another page keeps what was typed and not yet applied.
    void Show();
    const StationPanelView& View() const { return view_; }
    StationPanelInputs& Inputs() { return inputs_; }
    // An input was edited by the operator: Save/Discard appear where they apply.
    void InputChanged();
    // Inputs typed since the last refresh that Save Changes would store.
    bool HasUnappliedEdits() const { return unapplied_; }

    // The operations of the panel's buttons and keys.
    void Enter();
    void Escape();
    void Stop();
    void SaveChanges();
    void DiscardChanges() { Fill(); }
    void Delete();
    void EndSection();
    // Before the section ends from the results of the latest station: its alerts asked
    // about, its inputs as shown stored; false when refused.
    bool ReadyToEndSection();

    // Writes the inputs to the measurement; false when refused.
    bool StoreInputs();
    // Whether the selected station is an edge (a new one at stages 1 and 4).
    bool SelectedIsEdge() const;

  private:
    // Before a new station or the end edge goes ahead: a location outside the section so far,
    // or an azimuth never entered at the first vertical, is asked about; false on No.
    bool ConfirmNewStation();
    void BuildView();
    bool Connected() const;
    // While connected and before the end edge, the section is still being measured.
    bool SectionComplete() const;
    // Asks before a station with an alert is accepted; false when the answer is No.
    bool AcceptDespiteAlerts();
    // The measurement's findings for the end-of-measurement question.
    std::string FindingsSummary();

    // The station the inputs were filled for, and whether the operator typed into them since.
    struct Filled {
        int stage = -1, station = -1, stations = -1;
        bool metric = true;
        bool operator==(const Filled&) const = default;
    };
    Filled FilledNow() const;

    PanelContext ctx_;
    StationPanelInputs inputs_;
    StationPanelView view_;
    Filled filled_;
    bool typed_ = false;
    bool collecting_ = false;
    bool unapplied_ = false;
};

}  // namespace tarvik
