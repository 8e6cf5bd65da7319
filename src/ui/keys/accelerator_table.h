#pragma once
// An accelerator table: key combinations bound to command texts, read from a small text file
// of the Accelerators folder (format in docs/accelerators.md: one binding a line, a key, blanks,
// a command text; '#' starts a comment).
//
// Keys are compared in a normal form so that a binding means what the operator sees on the
// keyboard: the keypad's Enter is Return, the keypad flag is dropped (keypad digits and
// operators match their main-block keys), and Shift is ignored on symbols, since it only
// selects the symbol ("Ctrl++" is pressed as Ctrl+Shift+= on many layouts).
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
    // could not be read or was overridden (naming the file and the line) — the other lines
    // still load. A key bound again by a later line takes the later command. A missing file
    // leaves the table empty and says so.
    QStringList Load(const std::filesystem::path& file);
    // The same from text; `source` names it in the messages.
    QStringList LoadText(const QString& text, const QString& source);
    void Clear() { bindings_.clear(); }
    bool Empty() const { return bindings_.empty(); }
    int Size() const { return static_cast<int>(bindings_.size()); }
    // The command text bound to the key, if any.
    std::optional<std::string> CommandFor(QKeyCombination key) const;
    // The command texts in file order (for checks of the shipped files).
    std::vector<std::string> Commands() const;

    // The form in which keys are compared.
    static QKeyCombination Normalised(QKeyCombination key);

  private:
    struct Binding {
        QKeyCombination key;
        std::string command;
        int line = 0;
    };
    std::vector<Binding> bindings_;
};

}  // namespace tarvik::ui
