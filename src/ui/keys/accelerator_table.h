#pragma once
// An accelerator table: key combinations bound to command texts, read from a small text file
// of the Accelerators folder (one binding a line: a key sequence, blanks, a command text).
#include <QKeyCombination>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::ui {

class AcceleratorTable {
  public:
    // Replaces the table with the file's bindings; returns one message for each line that
    // could not be read (naming the file and the line) — the other lines still load. A
    // missing file leaves the table empty and says so.
    QStringList Load(const std::filesystem::path& file);
    void Clear() { bindings_.clear(); }
    bool Empty() const { return bindings_.empty(); }
    // The command text bound to the key, if any.
    std::optional<std::string> CommandFor(QKeyCombination key) const;

  private:
    struct Binding {
        QKeyCombination key;
        std::string command;
    };
    std::vector<Binding> bindings_;
};

}  // namespace tarvik::ui
