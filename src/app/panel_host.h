#pragma once
// What the workflow panels and the station workflow need of the program around them, so they
// hold the measurement, its settings and the user interface rather than the whole Application.
#include <string>
#include <string_view>
#include <vector>

#include "components/variant.h"

namespace tarvik {

class COrvProcessedData;
class COrvSystem;
class IUserInterface;
class MainWindowModel;
struct QualityFinding;

// The connection, the views and the command entry, as the panels use them.
class IPanelHost {
  public:
    virtual ~IPanelHost() = default;
    // Whether the instrument link has a port.
    virtual bool IsConnected() const = 0;
    // Closes the instrument port and detaches it from the link.
    virtual void ClosePort() = 0;
    // Raises the sample-data event (code, 0, 0).
    virtual void NotifyViews(int code) = 0;
    // Runs a command text through the commander; a failure inside propagates.
    virtual Variant Execute(std::string_view text) = 0;
    // The station noun of the labels and prompts (Display/LocationName).
    virtual std::string StationNoun() const = 0;
    // The quality findings of the measurement as it stands (kept until it changes).
    virtual const std::vector<QualityFinding>& Findings() = 0;
    // At least the findings of every station, for the list of one station's: without the
    // review of the extrapolation (it names no station) unless something asked for it.
    virtual const std::vector<QualityFinding>& FindingsOfStations() = 0;
};

// What the main window model asks of the program beyond the panels' host.
class IWindowHost : public IPanelHost {
  public:
    // Before something drops what was typed into the information or the station panel and not
    // applied: asks whether to save it.
    virtual void ConfirmUnappliedEdits() = 0;
};

// The parts a panel works on; all outlive the panel.
struct PanelContext {
    COrvProcessedData& data;
    COrvSystem& system;
    IUserInterface& ui;
    MainWindowModel& window;  // the workflow stage and the tabs
    IPanelHost& host;
};

}  // namespace tarvik
