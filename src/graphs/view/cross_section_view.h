#pragma once
// The station cross-section window below the results page's panels: the model's strips,
// water and bed lines, axes and legend drawn into a back buffer; hovering shows a station's
// values, a click makes it the current station, a double-click on the legend opens the share
// field's display settings; from the keyboard (Tab reaches it) Enter opens them.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "graphs/model/cross_section_model.h"

namespace tarvik {
class COrvProcessedData;
}

namespace tarvik::graphs {

class CrossSectionView : public QWidget {
    Q_OBJECT
  public:
    // `noun` gives the station noun at each reload; `fieldSettings` runs the display settings
    // dialog of a field and tells whether it ended with OK.
    CrossSectionView(COrvProcessedData& data, std::function<std::string()> noun,
                     std::function<bool()> fieldSettings, QWidget* parent = nullptr);
    ~CrossSectionView() override;

    // Where the quality findings that mark the stations come from, at each reload.
    void SetFindingsSource(std::function<std::vector<QualityFinding>()> source) {
        findings_ = std::move(source);
    }
    void Redraw(bool reload);
    const CrossSectionModel& Model() const { return model_; }
    const CrossSectionLayout& Layout() const { return layout_; }
    const QImage& Picture() const { return buffer_; }
    // The tip the pointer at this point shows (title and lines); empty outside any strip.
    QString TipAt(QPoint point) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void OnDataSetEvent(int code, int index);
    void SelectStation(int i);
    void OpenShareSettings();
    void Draw(QPainter& p, QRect client);

    COrvProcessedData& data_;
    std::function<std::string()> noun_;
    std::function<bool()> field_settings_;
    std::function<std::vector<QualityFinding>()> findings_;
    CrossSectionModel model_;
    CrossSectionLayout layout_;
    std::uint64_t reloaded_revision_ = ~std::uint64_t{0};
    QImage buffer_;
    int cookie_ = 0;
};

}  // namespace tarvik::graphs
