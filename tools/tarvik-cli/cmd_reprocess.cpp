// tarvik-cli reprocess FILE.tds [--set NODE/KEY=VALUE]... [-o OUT.tds]: changes processing
// settings, reprocesses and saves (in place through the file's own safe save, or to OUT). Only
// the settings the program knows are taken, each as its type and within its range.
// With --suggest-extrapolation it prints the extrapolation that fits the measured profiles best
// as the --set arguments that apply it, and with -o stores the measurement reprocessed with
// them; without -o nothing is written.
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/known_settings.h"
#include "commands.h"
#include "components/text_format.h"
#include "export/orv_exporter_values.h"
#include "open_measurement.h"
#include "processing/extrapolation_fit.h"

namespace tarvik::cli {

namespace {

struct SettingChange {
    std::string node;  // nested nodes joined by "/", empty for the tree itself
    std::string key;
    std::string text;
    Variant value;  // the text read as the setting's type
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

// Checks one change against the settings the program knows; the value to store, or an error.
std::optional<std::string> Check(SettingChange& c) {
    const KnownSetting* known = FindKnownSetting(c.node, c.key);
    if (known && IsProgramSetting(*known))
        return std::string(known->node) + "/" + std::string(known->key) +
               " is a program setting of the quality checks: give it to check or info with --set";
    if (!known) {
        const std::string name = c.node.empty() ? c.key : c.node + "/" + c.key;
        return "Unknown setting: " + name + "\nKnown settings: " + KnownSettingNames();
    }
    std::string error;
    auto value = ParseKnownSetting(*known, c.text, error);
    if (!value)
        return error;
    c.node = known->node;
    c.key = known->key;
    c.value = std::move(*value);
    return std::nullopt;
}

// Applies one checked change.
std::optional<std::string> Apply(COrvSystem& system, const SettingChange& c) {
    const CollectionPtr node = system.SettingsNode(c.node);
    const int i = node->Find(c.key);
    if (i >= 0 && node->IsNode(i))
        return "Not a value: " + c.key;
    node->SetItem(c.key, c.value);
    return std::nullopt;
}

constexpr const char* kExtrapolationNode = "Processing/ProfileExtrapolation";

double TotalDischarge(const COrvProcessedData& data) {
    return ExportStations(data).Column("DischargeTotal", ExportUnit::Storage).Sum();
}

// Prints the review of the reprocessed measurement; the suggested settings as checked changes,
// or nothing when none can be suggested (the reason printed).
std::optional<std::vector<SettingChange>> Suggest(const COrvProcessedData& data) {
    const ExtrapolationReview review = ReviewExtrapolation(data);
    const auto percent = [](std::optional<double> r) {
        return r ? Format("%.1f %%", *r * 100.0) : std::string("none");
    };
    std::cout << "Current:   " << DescribeExtrapolation(review.current) << " (residual "
              << percent(review.currentResidual) << ")\n";
    if (!review.canSuggest) {
        std::cout.flush();
        std::cerr << review.reason << "\n";
        return std::nullopt;
    }
    std::cout << "Suggested: " << DescribeExtrapolation(review.suggested) << " (residual "
              << percent(review.suggestedResidual) << ")\n";
    std::vector<SettingChange> changes;
    std::string line;
    for (const auto& [key, text] : FitSettingTexts(review.suggested)) {
        const std::string arg = std::string(kExtrapolationNode) + "/" + key + "=" + text;
        line += (line.empty() ? "" : " ") + std::string("--set ") + arg;
        auto c = ParseChange(arg);
        if (!c || Check(*c)) {
            std::cerr << "Unable to apply the suggestion: " << arg << "\n";
            return std::nullopt;
        }
        changes.push_back(std::move(*c));
    }
    std::cout << line << "\n";
    return changes;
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
    auto suggest = std::make_shared<bool>(false);
    cmd->add_flag("--suggest-extrapolation", *suggest,
                  "Print the extrapolation that fits the measured profiles best as --set "
                  "arguments; with -o store the measurement reprocessed with it");
    cmd->callback([file, sets, out, suggest, &status] {
        std::vector<SettingChange> changes;
        for (const std::string& s : *sets) {
            const auto c = ParseChange(s);
            if (!c) {
                std::cerr << "Expected NODE/KEY=VALUE: " << s << "\n";
                status = 2;
                return;
            }
            changes.push_back(*c);
            if (const auto error = Check(changes.back())) {
                std::cerr << *error << "\n";
                status = 2;
                return;
            }
        }
        OpenedMeasurement m = OpenMeasurementFile(*file);
        if (!m.session) {
            status = 1;
            return;
        }
        // What the measurement's setup cannot use is refused before anything is changed.
        for (const SettingChange& c : changes) {
            const KnownSetting* known = FindKnownSetting(c.node, c.key);
            if (const auto problem =
                    SetupProblem(*known, c.value, m.session->System().NumberOfCells())) {
                std::cerr << *problem << "\n";
                status = 2;
                return;
            }
        }
        for (const SettingChange& c : changes) {
            if (const auto error = Apply(m.session->System(), c)) {
                std::cerr << *error << "\n";
                status = 2;
                return;
            }
        }
        m.session->Data().ReprocessAll();
        if (*suggest) {
            const auto suggested = Suggest(m.session->Data());
            if (!suggested) {
                status = 1;
                return;
            }
            if (out->empty()) {
                status = 0;
                return;
            }
            const double before = TotalDischarge(m.session->Data());
            for (const SettingChange& c : *suggested)
                if (const auto error = Apply(m.session->System(), c)) {
                    std::cerr << *error << "\n";
                    status = 2;
                    return;
                }
            m.session->Data().ReprocessAll();
            std::cout << Format("Discharge: %.3f m3/s (was %.3f m3/s)\n",
                                TotalDischarge(m.session->Data()), before);
        }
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
