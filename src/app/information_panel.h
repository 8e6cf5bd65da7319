#pragma once
// The measurement information panel without its widgets: the site and measurement values in
// display units, button texts and visibility, Apply and Go back.
#include <string>
#include <vector>

#include "app/panel_host.h"

namespace tarvik {

struct InformationValues {
    std::string siteName, siteNumber, siteLocation, party, boat, weather, comments;
    std::string measurementNumber = "1";  // as typed
    int startEdge = 0;                    // 0 LEW, 1 REW
    std::string ratedDischarge;           // display units, as typed ("%.2f" when filled)
    std::string azimuth;                  // degrees, as typed ("%.2f" when filled)
    int quality = 0;
    bool operator==(const InformationValues&) const = default;
};

// One row of the measurement's quality findings.
struct InformationFinding {
    int station = -1;                      // -1: the whole section
    std::string level, location, message;  // "Alert" / "Warning"; display units; as found
    bool alert = false;
    int profile = -1;      // the profile the finding names, -1 for none
    bool leftOut = false;  // it names a profile the reviewer left out
    bool operator==(const InformationFinding&) const = default;
};

struct InformationView {
    std::string leftText, rightText;  // upper-cased with " (Enter)" / " (Escape)"
    bool buttonsVisible = false;
    bool getAzimuthVisible = false;
    bool qualityEnabled = false;
    std::string ratedDischargeLabel;  // "Rated Discharge (<unit>)"
    std::string waterLevelStartLabel, waterLevelEndLabel;
    // The measurement's quality findings: after the end edge (before Finish) and when a
    // measurement is reviewed; empty before the transect.
    bool findingsVisible = false;
    std::string findingsTitle;  // "Quality findings: 2 alert(s), 3 warning(s)"
    std::vector<InformationFinding> findings;
    // For the finding chosen in the list, when it names a profile of a reviewed measurement:
    // "Leave Profile Out" or "Put Profile Back".
    int chosenRow = -1;  // the row chosen in the list, kept across reloads
    bool profileActionEnabled = false;
    std::string profileActionText = "Leave Profile Out";
};

class InformationPanelModel {
  public:
    explicit InformationPanelModel(PanelContext context) : ctx_(context) {}

    void Fill();
    InformationValues& Values() { return values_; }
    const InformationView& View() const { return view_; }
    // A text box or list was changed by the operator.
    void Edited();
    // Values typed (while reviewing) since the last refresh that Apply would store.
    bool HasUnappliedEdits() const { return unapplied_; }
    // The azimuth the compass gave, into the azimuth box with two decimals (stored by Apply).
    void TakeAzimuth(double degrees);
    // Stores every value; false (nothing stored) when the buttons are hidden.
    bool Apply();
    // Enter: Apply, then reprocess; connected, OkNewStation.
    void Enter();
    // Go back (Escape).
    void GoBack();
    // A row of the findings list was chosen: its station becomes the selected one, which the
    // cross-section and the station panel show; false for a finding about the whole section.
    bool SelectFinding(int row);
    // Leaves the profile the chosen finding names out of its station, or puts it back, and
    // reprocesses; a refusal is said in a message box. False when nothing changed.
    bool ToggleChosenProfile();

  private:
    void SetButtons();
    void FillFindings();
    void SetProfileAction();

    PanelContext ctx_;
    InformationValues values_;
    InformationView view_;
    bool unapplied_ = false;
    int chosenFinding_ = -1;
    int chosenProfile_ = -1;  // the profile last left out or put back, followed into the new list
};

}  // namespace tarvik
