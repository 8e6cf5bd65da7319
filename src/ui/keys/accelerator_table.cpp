/*
 * Reads key bindings from text and finds the command for a pressed key. Load reads the file and
 * hands its text to LoadText, which parses line by line, collects messages for the lines it
 * rejects or overrides, and stores keys already normalised. CommandFor normalises the pressed key
 * the same way, so a plain comparison is enough on both sides.
 */
#include "ui/keys/accelerator_table.h"

#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>

namespace tarvik::ui {
namespace {

bool IsSymbol(int key) {
    // Printable keys that are neither letters nor digits: their shifted and unshifted forms
    // are different keys already.
    if (key < Qt::Key_Space || key > 0xff)
        return false;
    const QChar c(key);
    return !c.isLetterOrNumber();
}

}  // namespace

// Tab is not a symbol by IsSymbol, so the Shift added for Backtab survives the last step. For
// example Ctrl+Shift++ becomes Ctrl++, while Shift+Backtab and Backtab both become Shift+Tab.
QKeyCombination AcceleratorTable::Normalised(QKeyCombination key) {
    int k = key.key();
    Qt::KeyboardModifiers mods = key.keyboardModifiers();
    mods &= ~Qt::KeypadModifier;
    if (k == Qt::Key_Enter)
        k = Qt::Key_Return;
    if (k == Qt::Key_Backtab) {  // Shift+Tab arrives as its own key
        k = Qt::Key_Tab;
        mods |= Qt::ShiftModifier;
    }
    if (IsSymbol(k))
        mods &= ~Qt::ShiftModifier;
    return QKeyCombination(mods, static_cast<Qt::Key>(k));
}

QStringList AcceleratorTable::Load(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        // The old bindings go even when the file cannot be read, so a failed load does not leave
        // the previous table active.
        bindings_.clear();
        return {QStringLiteral("Unable to read the accelerator file %1.")
                    .arg(QString::fromStdString(file.string()))};
    }
    return LoadText(QString::fromUtf8(in.readAll()),
                    QString::fromStdString(file.filename().string()));
}

QStringList AcceleratorTable::LoadText(const QString& text, const QString& source) {
    bindings_.clear();
    QStringList problems;
    static const QRegularExpression kBlank(QStringLiteral("\\s"));
    // Lines end at CR LF or a bare LF.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        // Trimming also removes the CR that splitting at LF leaves at the end of a CR LF line.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        auto problem = [&](const QString& why) {
            problems
                << QStringLiteral("%1, line %2: %3: %4").arg(source).arg(number).arg(why, line);
        };
        // The line is already trimmed, so a blank inside it means that a command follows. "Ctrl+O
        // OpenFile" has its gap at 6, giving the key "Ctrl+O" and the command "OpenFile".
        const qsizetype gap = line.indexOf(kBlank);
        if (gap < 0) {
            problem(QStringLiteral("a key without a command"));
            continue;
        }
        const QString key_text = line.left(gap);
        const QString command = line.mid(gap).trimmed();
        const QKeySequence seq = QKeySequence::fromString(key_text, QKeySequence::PortableText);
        // A key name Qt does not know reads as an empty or unknown key; a comma would make a
        // sequence of several presses, which a table of single keys cannot hold.
        if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown || seq[0].key() == 0) {
            problem(QStringLiteral("not a key"));
            continue;
        }
        const QKeyCombination key = Normalised(seq[0]);
        Binding binding{key, command.toStdString(), number};
        bool replaced = false;
        for (Binding& b : bindings_) {
            if (b.key == key) {
                // The message must come before the assignment below, which overwrites the earlier
                // line number it quotes.
                problem(QStringLiteral("the key is bound again (line %1); this line holds")
                            .arg(b.line));
                // The new binding takes the earlier one's place, so a normalised key occurs once
                // and the first match in CommandFor is the only one.
                b = binding;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            bindings_.push_back(std::move(binding));
    }
    return problems;
}

std::optional<std::string> AcceleratorTable::CommandFor(QKeyCombination key) const {
    const QKeyCombination normal = Normalised(key);
    for (const Binding& b : bindings_) {
        if (b.key == normal)
            return b.command;
    }
    return std::nullopt;
}

std::vector<std::string> AcceleratorTable::Commands() const {
    std::vector<std::string> out;
    out.reserve(bindings_.size());
    for (const Binding& b : bindings_)
        out.push_back(b.command);
    return out;
}

}  // namespace tarvik::ui
