#pragma once
// The axis context menu of a graph and what its commands and the double-clicks do: the menu
// edits the graph's settings and the fields' display settings, and tells the window which
// dialog to run and which data-set event to raise.
#include <string>
#include <vector>

#include "graphs/model/graph_model.h"

namespace tarvik::graphs {

// An entry of the axis context menu: a command (id > 0), a submenu (children) or a separator.
struct MenuItem {
    int id = 0;
    std::string text;
    bool checked = false;
    bool separator = false;
    std::vector<MenuItem> children;
};

// What the window does after a menu command or a double-click.
struct GraphAction {
    bool reload = false;
    int dialog = 0;  // dialog template to run first; 0 none
    int notify = 0;  // sample-data event to raise (after the dialog's OK when there is one)
    // The field the dialog or the event is about, and its table (0 profile fields, 1 cell
    // fields).
    int notifyField = -1;
    int notifyTable = 0;
    bool bottomAxis = false;  // the field is on the bottom axis
};

// Dialog templates the graph opens.
inline constexpr int kFieldsDialog = 116;
inline constexpr int kScaleDialog = 134;
inline constexpr int kGraphDialog = 135;

// The command of the keyboard's axis menu that opens the axis's scale dialog, the
// double-click on the axis.
inline constexpr int kSetScaleCommand = 6001;

// Toggles one drawing style of a field (command ids 2001 to 2004); arrows exclude the others.
void ToggleDrawStyle(Collection& fieldSettings, int commandId);

class GraphMenu {
  public:
    explicit GraphMenu(GraphModel& model);

    std::vector<MenuItem> AxisMenu(GraphAxis axis);
    // The axis menu as the keyboard reaches it (no pointer on an axis): the axis menu with
    // "Set Scale..." for what only a double-click on the axis opens otherwise.
    std::vector<MenuItem> KeyboardAxisMenu(GraphAxis axis);
    // Carries out a menu command; the caller runs the dialog and raises the event it names.
    GraphAction RunCommand(GraphAxis axis, int id);
    // A double-click on an axis or a legend (GraphAxis::Bottom for none of these: the plot).
    GraphAction DoubleClickAxis(GraphAxis axis);
    GraphAction DoubleClickLegend(bool left);
    GraphAction DoubleClickPlot() const;

    // The fields the axis may show, by name.
    std::vector<std::string> Candidates(GraphAxis axis);

  private:
    GraphAction Notify7(const CField& field);

    GraphModel& model_;
};

}  // namespace tarvik::graphs
