// tarvik-cli settings FILE [--json]: prints any settings-collection file as a tree.
#include <cstdio>
#include <iostream>
#include <memory>

#include "commands.h"
#include "components/collection.h"
#include "json_settings.h"

namespace tarvik::cli {
namespace {

// Walks the tree depth first and prints a node's name before its children. Each level adds two
// spaces, so an item at depth 2 is indented by four.
void PrintTree(const Collection& node, int depth) {
    for (const auto& item : node.Items()) {
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        // Entries without a name are shown as "[]", so that the line still marks their place.
        const std::string name = item.name.empty() ? "[]" : item.name;
        // An item with a child node is printed as a heading only; its value is not shown.
        if (item.node) {
            std::cout << indent << name << "\n";
            PrintTree(*item.node, depth + 1);
        } else {
            std::cout << indent << name << " = " << item.value.ToText() << "  ("
                      << TypeName(item.value.Type()) << ")\n";
        }
    }
}

}  // namespace

void AddSettingsCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("settings", "Print a settings file (AppSettings.conf, .fpx)");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "Settings file")->required();
    cmd->add_flag("--json", *json, "Print JSON with each value's type");
    cmd->callback([file, json, &status] {
        auto tree = Collection::Create();
        // A failed read ends with status 1 before anything goes to standard output.
        if (!tree->ReadFromFile(*file)) {
            std::cerr << "Unable to read settings file: " << *file << "\n";
            status = 1;
            return;
        }
        if (*json) {
            std::cout << JsonText(TreeJsonTyped(*tree), 2) << "\n";
        } else {
            // The root gets no line of its own, so its items start at the left margin.
            PrintTree(*tree, 0);
        }
        status = 0;
    });
}

}  // namespace tarvik::cli
