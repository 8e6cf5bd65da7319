#include "ui/web/report_object.h"

#include <QFile>
#include <QXmlStreamReader>
#include <utility>

#include "ui/web/settings_object.h"

namespace tarvik::ui {

QVariantList ReportTreeValue(const Collection& tree) {
    QVariantList entries;
    entries.reserve(tree.Count());
    for (int i = 0; i < tree.Count(); ++i) {
        QVariantMap entry;
        entry.insert(QStringLiteral("name"), QString::fromStdString(tree.Name(i)));
        if (tree.IsNode(i))
            entry.insert(QStringLiteral("items"), ReportTreeValue(*tree.At(i)));
        else
            entry.insert(QStringLiteral("value"), ToScriptValue(tree.Item(i)));
        entries.push_back(entry);
    }
    return entries;
}

QVariantMap ReadReportLabels(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QVariantMap labels;
    QXmlStreamReader xml(&in);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("Text")) {
            const QString id = xml.attributes().value(QLatin1String("id")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!id.isEmpty())
                labels.insert(id, text);
        }
    }
    // A damaged file gives no labels at all rather than some: the page then shows its own.
    if (xml.hasError())
        return {};
    return labels;
}

ReportObject::ReportObject(const Collection& tree, QVariantMap labels, QObject* parent)
    : QObject(parent), tree_(ReportTreeValue(tree)), labels_(std::move(labels)) {}

void ReportObject::Ready() {
    if (ready_)
        return;
    ready_ = true;
    emit ready();
}

}  // namespace tarvik::ui
