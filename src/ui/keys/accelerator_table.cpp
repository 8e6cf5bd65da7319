#include "ui/keys/accelerator_table.h"

#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTextStream>

namespace tarvik::ui {

QStringList AcceleratorTable::Load(const std::filesystem::path& file) {
    bindings_.clear();
    QStringList problems;
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problems << QStringLiteral("Unable to read the accelerator file %1.")
                        .arg(QString::fromStdString(file.string()));
        return problems;
    }
    QTextStream text(&in);
    int number = 0;
    while (!text.atEnd()) {
        const QString line = text.readLine().trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype gap = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QKeySequence seq =
            gap < 0 ? QKeySequence() : QKeySequence::fromString(line.left(gap));
        const QString command = gap < 0 ? QString() : line.mid(gap).trimmed();
        if (seq.count() != 1 || command.isEmpty()) {
            problems << QStringLiteral("%1, line %2: not a key and a command: %3")
                            .arg(QString::fromStdString(file.filename().string()))
                            .arg(number)
                            .arg(line);
            continue;
        }
        bindings_.push_back({seq[0], command.toStdString()});
    }
    return problems;
}

std::optional<std::string> AcceleratorTable::CommandFor(QKeyCombination key) const {
    for (const Binding& b : bindings_) {
        if (b.key == key)
            return b.command;
    }
    return std::nullopt;
}

}  // namespace tarvik::ui
