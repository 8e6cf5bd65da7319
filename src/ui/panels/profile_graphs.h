#pragma once
// The station panel's two profile graphs side by side, bound to the current station: every
// sample profile of the station under the station profile, amplitude on the left and
// corrected speed on the right by default, each from its own settings node.
#include <QWidget>
#include <array>

namespace tarvik {
class Application;
}

namespace tarvik::graphs {
class GraphWindow;
}

namespace tarvik::ui {

class ProfileGraphs : public QWidget {
    Q_OBJECT
  public:
    explicit ProfileGraphs(Application& app, QWidget* parent = nullptr);
    graphs::GraphWindow& Graph(int n) { return *graphs_[static_cast<std::size_t>(n)]; }
    // Keeps each graph's settings under Views/Data/Graphs/Profile/<n>, where they are read from.
    void StoreSettings();

  private:
    Application& app_;
    std::array<graphs::GraphWindow*, 2> graphs_{};
};

}  // namespace tarvik::ui
