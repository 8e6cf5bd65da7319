#pragma once
// The full-transect page: three stacked graphs of station quantities and the summary column of
// site, measurement, transect and discharge values.
#include <QLabel>
#include <array>
#include <map>
#include <string>

#include "ui/window/page.h"

namespace tarvik {
class Application;
}

namespace tarvik::graphs {
class GraphWindow;
}

namespace tarvik::ui {

class DataPage : public Page {
    Q_OBJECT
  public:
    DataPage(Application& app, QWidget* parent = nullptr);
    // Stores the graphs' settings into the program settings they were read from.
    ~DataPage() override;

    void Refresh() override;
    void DataChanged(int code) override;

    graphs::GraphWindow& Graph(int i) { return *graphs_[static_cast<std::size_t>(i)]; }
    // The label and value texts of a summary row, empty when the key is unknown.
    QString RowLabel(const std::string& key) const;
    QString RowValue(const std::string& key) const;
    void StoreGraphSettings();

  private:
    void BuildSummary(QWidget* column);
    void UpdateRows();

    Application& app_;
    std::array<graphs::GraphWindow*, 3> graphs_{};
    struct RowWidgets {
        QLabel* label = nullptr;
        QLabel* value = nullptr;
    };
    std::map<std::string, RowWidgets> rows_;
};

}  // namespace tarvik::ui
