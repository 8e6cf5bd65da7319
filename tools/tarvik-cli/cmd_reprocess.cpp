// tarvik-cli reprocess FILE.tds [--set NODE/KEY=VALUE]... [-o OUT.tds]: changes processing
// settings, reprocesses and saves (in place through the file's own safe save, or to OUT).
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "commands.h"
#include "components/text_format.h"
#include "open_measurement.h"

namespace tarvik::cli {

namespace {

struct SettingChange {
    std::string node;  // nested nodes joined by "/", empty for the tree itself
    std::string key;
    std::string text;
};

std::optional<SettingChange> ParseChange(const std::string& arg) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        return std::nullopt;
    const std::string path = arg.substr(0, eq);
    const auto slash = path.rfind('/');
    SettingChange c;
    c.key = slash == std::string::npos ? path : path.substr(slash + 1);
    c.node = slash == std::string::npos ? std::string() : path.substr(0, slash);
    c.text = arg.substr(eq + 1);
    if (c.key.empty())
        return std::nullopt;
    return c;
}

// Applies one change; an existing value keeps its type. Returns an error text or nothing.
std::optional<std::string> Apply(COrvSystem& system, const SettingChange& c) {
    const CollectionPtr node = system.SettingsNode(c.node);
    const int i = node->Find(c.key);
    if (i >= 0 && node->IsNode(i))
        return "Not a value: " + c.key;
    if (i >= 0 && !node->Items()[static_cast<std::size_t>(i)].value.IsEmpty()) {
        const VarType type = node->Items()[static_cast<std::size_t>(i)].value.Type();
        const auto value = Variant::FromText(type, c.text);
        if (!value)
            return "Invalid value for " + c.key + ": " + c.text;
        node->SetItem(c.key, *value);
        return std::nullopt;
    }
    if (const auto number = ParseNumber(c.text))
        node->SetItem(c.key, Variant(*number));
    else
        node->SetItem(c.key, Variant(c.text));
    return std::nullopt;
}

}  // namespace

void AddReprocessCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("reprocess", "Change processing settings, reprocess and save");
    auto file = std::make_shared<std::string>();
    auto sets = std::make_shared<std::vector<std::string>>();
    auto out = std::make_shared<std::string>();
    cmd->add_option("FILE", *file, "Measurement file (.tds)")->required();
    cmd->add_option("--set", *sets,
                    "A key of the \"Settings\" tree, e.g. Processing/SnrThreshold=5")
        ->take_all();
    cmd->add_option("-o,--output", *out, "Write here instead of over FILE");
    cmd->callback([file, sets, out, &status] {
        std::vector<SettingChange> changes;
        for (const std::string& s : *sets) {
            const auto c = ParseChange(s);
            if (!c) {
                std::cerr << "Expected NODE/KEY=VALUE: " << s << "\n";
                status = 2;
                return;
            }
            changes.push_back(*c);
        }
        OpenedMeasurement m = OpenMeasurementFile(*file);
        if (!m.session) {
            status = 1;
            return;
        }
        for (const SettingChange& c : changes) {
            if (const auto error = Apply(m.session->System(), c)) {
                std::cerr << *error << "\n";
                status = 2;
                return;
            }
        }
        m.session->Data().ReprocessAll();
        const std::string target = out->empty() ? *file : *out;
        m.errors->clear();
        if (!m.session->File().SaveMeasurement(target, false)) {
            std::cerr << (m.errors->empty() ? "Unable to save file: " + target + "\n" : *m.errors);
            status = 1;
            return;
        }
        std::cout << target << "\n";
        status = 0;
    });
}

}  // namespace tarvik::cli
