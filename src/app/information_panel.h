#pragma once
// The measurement information panel without its widgets: the site and measurement values in
// display units, button texts and visibility, Apply and Go back.
#include <string>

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

struct InformationView {
    std::string leftText, rightText;  // upper-cased with " (Enter)" / " (Escape)"
    bool buttonsVisible = false;
    bool getAzimuthVisible = false;
    bool qualityEnabled = false;
    std::string ratedDischargeLabel;  // "Rated Discharge (<unit>)"
    std::string waterLevelStartLabel, waterLevelEndLabel;
};

class InformationPanelModel {
  public:
    explicit InformationPanelModel(PanelContext context) : ctx_(context) {}

    void Fill();
    InformationValues& Values() { return values_; }
    const InformationView& View() const { return view_; }
    // A text box or list was changed by the operator.
    void Edited();
    // Stores every value; false (nothing stored) when the buttons are hidden.
    bool Apply();
    // Enter: Apply, then reprocess; connected, OkNewStation.
    void Enter();
    // Go back (Escape).
    void GoBack();

  private:
    void SetButtons();

    PanelContext ctx_;
    InformationValues values_;
    InformationView view_;
};

}  // namespace tarvik
