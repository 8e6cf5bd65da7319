#include "graphs/model/graph_menu.h"

#include <algorithm>

#include "app/dialogs/field_subject.h"

namespace tarvik::graphs {

namespace {

constexpr int kCellTable = 1;

bool IsCountAxisField(std::string_view name) {
    return name == "ProfileNumber" || name == "StationNumber";
}

bool IsPositionField(std::string_view name) {
    return IsCountAxisField(name) || name == "ProfileLocation";
}

bool IsDepthField(std::string_view name) {
    return name == "CellLocation" || name == "CellNumber";
}

}  // namespace

void ToggleDrawStyle(Collection& f, int id) {
    const auto flag = [&](std::string_view key, bool def) { return f.Read<int>(key, def) != 0; };
    const auto set = [&](std::string_view key, bool on) {
        f.SetItem(key, Variant(static_cast<std::uint8_t>(on ? 1 : 0)));
    };
    switch (id) {
        case 2001:
            set("DrawLine", !flag("DrawLine", true));
            set("DrawArrows", false);
            break;
        case 2002:
            set("DrawDot", !flag("DrawDot", false));
            set("DrawArrows", false);
            break;
        case 2003:
            set("DrawBars", !flag("DrawBars", false));
            set("DrawArrows", false);
            break;
        case 2004:
            set("DrawLine", false);
            set("DrawDot", false);
            set("DrawBars", false);
            set("DrawArrows", !flag("DrawArrows", false));
            break;
        default:
            break;
    }
}

GraphMenu::GraphMenu(GraphModel& model) : model_(model) {}

std::vector<std::string> GraphMenu::Candidates(GraphAxis axis) {
    std::vector<std::string> out;
    const bool admin = model_.Data().AdminMode() != 0;
    if (!model_.IsCellGraph() && axis == GraphAxis::Bottom) {
        out.emplace_back(model_.Settings().kind == kGraphProfiles ? "ProfileNumber"
                                                                  : "StationNumber");
        out.emplace_back("ProfileLocation");
        return out;
    }
    const CFieldTable& fields = model_.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const CField& f = fields.At(i);
        const std::string& n = f.Name();
        if (!admin && !f.IsVisible())
            continue;
        if (n == "ProfileNumber" || n == "StationNumber" || n == "ProfileStart" ||
            n == "ProfileEnd" || n == "ProfileLocation")
            continue;
        // Cell graphs: depth columns go on the left, quantities at the bottom.
        if (model_.IsCellGraph() && IsDepthField(n) != (axis == GraphAxis::Left))
            continue;
        out.push_back(n);
    }
    return out;
}

std::vector<MenuItem> GraphMenu::AxisMenu(GraphAxis axis) {
    std::vector<MenuItem> menu;
    const bool admin = model_.Data().AdminMode() != 0;
    const bool cells = model_.IsCellGraph();
    const bool burstTicked = model_.Settings().kind == (cells ? kGraphStationCells : kGraphBursts);
    if (admin || cells) {
        MenuItem graph{0, "Graph Settings", false, false, {}};
        graph.children.push_back(MenuItem{1002, "Setup", false, false, {}});
        if (admin)
            graph.children.push_back(MenuItem{1011, "Show Bursts", burstTicked, false, {}});
        if (cells)
            graph.children.push_back(MenuItem{1012,
                                              "Show Profiles and Bursts",
                                              model_.Settings().kind == kGraphProfilesAndBurst,
                                              false,
                                              {}});
        menu.push_back(std::move(graph));
    } else {
        menu.push_back(MenuItem{1002, "Graph Setup", false, false, {}});
    }
    if (const CField* field = model_.FieldOn(axis)) {
        const std::string& n = field->Name();
        MenuItem sub{0, field->Title() + " Settings", false, false, {}};
        if (n != "ProfileNumber" && n != "ProfileLocation")
            sub.children.push_back(MenuItem{4002, "Show All Settings", false, false, {}});
        const std::vector<std::string> units = FieldUnitNames(model_.Data().Units(), *field);
        if (!units.empty() && !sub.children.empty())
            sub.children.push_back(MenuItem{0, {}, false, true, {}});
        for (std::size_t i = 0; i < units.size(); ++i)
            sub.children.push_back(MenuItem{5001 + static_cast<int>(i),
                                            units[i],
                                            units[i] == field->DisplayUnitName(),
                                            false,
                                            {}});
        if (axis != GraphAxis::Bottom && !IsPositionField(n)) {
            const Collection& f = *field->Settings();
            if (!sub.children.empty())
                sub.children.push_back(MenuItem{0, {}, false, true, {}});
            sub.children.push_back(
                MenuItem{2001, "Draw Line", f.Read<int>("DrawLine", 1) != 0, false, {}});
            sub.children.push_back(
                MenuItem{2002, "Draw Dots", f.Read<int>("DrawDot", 0) != 0, false, {}});
            sub.children.push_back(
                MenuItem{2003, "Draw Bars", f.Read<int>("DrawBars", 0) != 0, false, {}});
            sub.children.push_back(
                MenuItem{2004, "Draw Arrows", f.Read<int>("DrawArrows", 0) != 0, false, {}});
        }
        if (!sub.children.empty())
            menu.push_back(std::move(sub));
    }
    menu.push_back(MenuItem{0, {}, false, true, {}});
    const std::string& current = model_.Parameter(axis);
    menu.push_back(MenuItem{3001, "None", current == kNoParameter, false, {}});
    const std::vector<std::string> names = Candidates(axis);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const CField* f = model_.Fields().Find(names[i]);
        menu.push_back(MenuItem{
            3002 + static_cast<int>(i), f ? f->Title() : names[i], names[i] == current, false, {}});
    }
    return menu;
}

std::vector<MenuItem> GraphMenu::KeyboardAxisMenu(GraphAxis axis) {
    std::vector<MenuItem> menu = AxisMenu(axis);
    if (model_.FieldOn(axis) != nullptr) {
        // With the axis's settings, above the list of what the axis may show.
        const auto list = std::find_if(menu.begin(), menu.end(),
                                       [](const MenuItem& item) { return item.separator; });
        menu.insert(list, MenuItem{kSetScaleCommand, "Set Scale...", false, false, {}});
    }
    return menu;
}

GraphAction GraphMenu::Notify7(const CField& field) {
    GraphAction a;
    a.notify = kEventFieldSettings;
    const CFieldTable& fields = model_.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        if (&fields.At(i) == &field)
            a.notifyField = i;
    }
    a.notifyTable = model_.IsCellGraph() ? kCellTable : 0;
    return a;
}

GraphAction GraphMenu::RunCommand(GraphAxis axis, int id) {
    GraphAction a;
    const bool cells = model_.IsCellGraph();
    if (id == kSetScaleCommand)
        return DoubleClickAxis(axis);
    if (id == 1002) {
        a.dialog = kGraphDialog;
        a.reload = true;
    } else if (id == 1011) {
        model_.Settings().kind = cells ? kGraphStationCells : kGraphBursts;
        if (model_.Settings().bottom == "ProfileNumber")
            model_.Settings().bottom = "StationNumber";
        a.reload = true;
    } else if (id == 1012) {
        model_.Settings().kind = kGraphProfilesAndBurst;
        a.reload = true;
    } else if (id == 1010) {
        model_.Settings().kind = cells ? kGraphSampleCells : kGraphProfiles;
        if (model_.Settings().bottom == "StationNumber")
            model_.Settings().bottom = "ProfileNumber";
        a.reload = true;
    } else if (id == 3001) {
        model_.SetParameter(axis, std::string(kNoParameter));
        a.reload = true;
    } else if (id >= 3002 && id < 4000) {
        const std::vector<std::string> names = Candidates(axis);
        const auto i = static_cast<std::size_t>(id - 3002);
        if (i < names.size()) {
            model_.SetParameter(axis, names[i]);
            a.reload = true;
        }
    } else if (CField* field = model_.FieldOn(axis)) {
        if (id == 4002) {
            a = Notify7(*field);
            a.dialog = kFieldsDialog;
            a.notify = kEventAllSettings;
        } else if (id >= 5001 && id < 6000) {
            const std::vector<std::string> units = FieldUnitNames(model_.Data().Units(), *field);
            const auto i = static_cast<std::size_t>(id - 5001);
            if (i < units.size()) {
                field->ChangeDisplayUnit(model_.Data().Units().Lookup(units[i]));
                a = Notify7(*field);
            }
        } else if (id >= 2001 && id <= 2004) {
            ToggleDrawStyle(*field->Settings(), id);
            a = Notify7(*field);
        }
    }
    return a;
}

GraphAction GraphMenu::DoubleClickAxis(GraphAxis axis) {
    GraphAction a;
    if (CField* field = model_.FieldOn(axis)) {
        a = Notify7(*field);
        a.dialog = kScaleDialog;
        a.bottomAxis = axis == GraphAxis::Bottom;
    }
    return a;
}

GraphAction GraphMenu::DoubleClickLegend(bool left) {
    GraphAction a;
    const GraphAxis axis =
        model_.IsCellGraph() ? GraphAxis::Bottom : (left ? GraphAxis::Left : GraphAxis::Right);
    if (CField* field = model_.FieldOn(axis)) {
        a = Notify7(*field);  // the field the settings open on
        a.dialog = kFieldsDialog;
        a.notify = kEventAllSettings;
    }
    return a;
}

GraphAction GraphMenu::DoubleClickPlot() const {
    GraphAction a;
    a.dialog = kGraphDialog;
    a.reload = true;
    return a;
}

}  // namespace tarvik::graphs
