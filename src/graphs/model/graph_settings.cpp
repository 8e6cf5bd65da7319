#include "graphs/model/graph_settings.h"

#include "components/collection_nodes.h"

namespace tarvik::graphs {

namespace {

Argb ReadColor(const Collection& node, std::string_view key, Argb def) {
    return node.Read<std::uint32_t>(key, def);
}

}  // namespace

GraphColors PlainGraphColors() {
    GraphColors c;
    c.window = kOpaqueWhite;
    c.plot = kOpaqueWhite;
    c.border = kOpaqueWhite;
    c.legend = kOpaqueWhite;
    c.grid = MakeArgb(255, 211, 211, 211);
    c.text = kOpaqueBlack;
    return c;
}

GraphSettings ReadGraphSettingsAt(const Collection& root, const std::vector<std::string>& path,
                                  const GraphSettings& defaults) {
    const Collection* node = &root;
    CollectionPtr held;
    for (const std::string& name : path) {
        held = ChildNode(*node, name);
        if (!held)
            return defaults;
        node = held.get();
    }
    return ReadGraphSettings(*node, defaults);
}

GraphSettings ReadGraphSettings(const Collection& node, const GraphSettings& defaults) {
    GraphSettings s = defaults;
    s.kind = node.Read<int>("DrawType", defaults.kind);
    s.left = node.Read<std::string>("LeftParam", defaults.left);
    s.right = node.Read<std::string>("RightParam", defaults.right);
    s.bottom = node.Read<std::string>("BottomParam", defaults.bottom);
    s.legendPosition = node.Read<int>("LegendPosition", defaults.legendPosition);
    s.showGrid = node.Read<int>("ShowGrid", defaults.showGrid ? 1 : 0) != 0;
    s.showBorder = node.Read<int>("ShowBorder", defaults.showBorder ? 1 : 0) != 0;
    s.colors.window = ReadColor(node, "BackColor", defaults.colors.window);
    s.colors.plot = ReadColor(node, "ForeColor", defaults.colors.plot);
    s.colors.grid = ReadColor(node, "GridColor", defaults.colors.grid);
    s.colors.text = ReadColor(node, "TextColor", defaults.colors.text);
    s.colors.border = ReadColor(node, "BorderColor", defaults.colors.border);
    s.colors.legend = ReadColor(node, "LegendColor", defaults.colors.legend);
    return s;
}

void SaveGraphSettings(const GraphSettings& s, Collection& node) {
    node.SetItem("DrawType", Variant(static_cast<std::uint8_t>(s.kind)));
    node.SetItem("LeftParam", Variant(s.left));
    node.SetItem("RightParam", Variant(s.right));
    node.SetItem("BottomParam", Variant(s.bottom));
    node.SetItem("LegendPosition", Variant(static_cast<std::uint8_t>(s.legendPosition)));
    node.SetItem("ShowGrid", Variant(static_cast<std::uint8_t>(s.showGrid ? 1 : 0)));
    node.SetItem("ShowBorder", Variant(static_cast<std::uint8_t>(s.showBorder ? 1 : 0)));
    node.SetItem("BackColor", Variant(s.colors.window));
    node.SetItem("ForeColor", Variant(s.colors.plot));
    node.SetItem("GridColor", Variant(s.colors.grid));
    node.SetItem("TextColor", Variant(s.colors.text));
    node.SetItem("BorderColor", Variant(s.colors.border));
    node.SetItem("LegendColor", Variant(s.colors.legend));
}

}  // namespace tarvik::graphs
