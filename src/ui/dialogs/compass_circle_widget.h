#pragma once
// The compass check's circle: the 36 sectors of 10 degrees around north, shaded by how many of
// the two turns passed through each, and a needle at the last heading.
#include <QWidget>
#include <array>
#include <optional>

namespace tarvik::ui {

class CompassCircleWidget : public QWidget {
  public:
    explicit CompassCircleWidget(QWidget* parent = nullptr);

    void Show(const std::array<int, 36>& coverage, std::optional<double> heading);
    QSize sizeHint() const override { return {220, 220}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::array<int, 36> coverage_{};
    std::optional<double> heading_;
};

}  // namespace tarvik::ui
