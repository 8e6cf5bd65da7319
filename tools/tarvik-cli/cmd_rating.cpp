// tarvik-cli rating FILE [--json]: reads a rating file as the rating viewer does.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "commands.h"
#include "components/text_format.h"
#include "export/rating_file.h"
#include "json_settings.h"

namespace tarvik::cli {

// Sets status to 1 both for a file that cannot be read and for one without rows, with different
// messages, and to 0 once the table is printed.
void AddRatingCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("rating", "Read an ADAPS rating file (stage m, discharge m3/s)");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "Rating file")->required();
    cmd->add_flag("--json", *json, "Print one JSON object");
    cmd->callback([file, json, &status] {
        RatingTable table;
        if (!ReadRatingFile(*file, table)) {
            std::cerr << "Unable to open file: " << *file << "\n";
            status = 1;
            return;
        }
        // A folder, a measurement file or any other file without a data line is no rating.
        if (table.stage.empty()) {
            std::cerr << "No rating data in file: " << *file << "\n";
            status = 1;
            return;
        }
        if (*json) {
            // The ordered type keeps insertion order, so "station" is printed before "rows".
            nlohmann::ordered_json j;
            j["station"] = table.station;
            auto rows = nlohmann::ordered_json::array();
            // Stage and discharge are parallel columns: entry i of both forms one row, so they
            // must have the same length.
            for (std::size_t i = 0; i < table.stage.size(); ++i) {
                // Two numbers in braces become a nested array, so stage 1.2 with discharge 3.4 is
                // added as [1.2,3.4].
                rows.push_back({table.stage[i], table.discharge[i]});
            }
            j["rows"] = std::move(rows);
            std::cout << JsonText(j, -1) << "\n";
        } else {
            std::cout << table.station << "\n";
            // The widths 12 and 14 are repeated in the row format below; change them together to
            // keep the columns aligned.
            std::cout << Format("%12s %14s\n", "Stage (m)", "Q (m3/s)");
            for (std::size_t i = 0; i < table.stage.size(); ++i) {
                std::cout << Format("%12.4f %14.4f\n", table.stage[i], table.discharge[i]);
            }
            std::cout << table.stage.size() << " rows\n";
        }
        status = 0;
    });
}

}  // namespace tarvik::cli
