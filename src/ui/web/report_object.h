#pragma once
// What the report page's script is given under the name "Collection": the report tree as one
// nested ordered value, the labels of the report language, and the call by which the page says
// that it has laid out the report.
#include <QObject>
#include <QVariant>
#include <filesystem>

#include "components/collection.h"

namespace tarvik::ui {

// The tree as the page reads it: a list of entries in item order, each {name, value} for a
// value or {name, items} for a node (report records are unnamed nodes, so a map would not do).
QVariantList ReportTreeValue(const Collection& tree);

// The texts of a language file (<Text id="...">text</Text> under its root), by id; empty when
// the file cannot be read or is not well-formed.
QVariantMap ReadReportLabels(const std::filesystem::path& file);

class ReportObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList tree READ Tree CONSTANT)
    Q_PROPERTY(QVariantMap labels READ Labels CONSTANT)
  public:
    ReportObject(const Collection& tree, QVariantMap labels, QObject* parent = nullptr);
    const QVariantList& Tree() const { return tree_; }
    const QVariantMap& Labels() const { return labels_; }
    bool SaidReady() const { return ready_; }

    // Called by the page once the whole report is laid out.
    Q_INVOKABLE void Ready();

  signals:
    void ready();

  private:
    QVariantList tree_;
    QVariantMap labels_;
    bool ready_ = false;
};

}  // namespace tarvik::ui
