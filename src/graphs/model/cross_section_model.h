#pragma once
// The station cross-section below the results page's panels, without painting: every station
// as a strip from the water surface down to its depth, classed by its share of the discharge,
// with the axes' ranges and steps, the legend texts, the layout of a client rectangle, the
// pixel of a value, hit-testing and the tooltip texts. The view only paints what this says.
#include <array>
#include <string>
#include <vector>

#include "graphs/model/plot_state.h"
#include "processing/quality.h"

namespace tarvik {
class COrvProcessedData;
}

namespace tarvik::graphs {

struct CrossSectionStation {
    double location = 0.0;  // each in its field's display unit
    double depth = 0.0;
    double start = 0.0;
    double end = 0.0;
    double percent = 0.0;  // of the rated discharge, or of the measured one without a rating
    double isEdge = 0.0;
    bool depthKnown = false;            // the station has a depth (an edge without one lies at 0)
    bool alert = false;                 // a quality finding of alert level
    std::vector<std::string> findings;  // "Alert: <message>", alerts first
};

struct CrossSectionLayout {
    RectI xAxis, yAxis, plot, legend;
    // Value to pixel: value * factor + offset, truncated.
    double xFactor = 1.0, xOffset = 0.0, yFactor = 1.0, yOffset = 0.0;
    int X(double v) const { return static_cast<int>(v * xFactor + xOffset); }
    int Y(double v) const { return static_cast<int>(v * yFactor + yOffset); }
};

class CrossSectionModel {
  public:
    // Reads the station table and the fields' display settings; false (with the ranges, texts
    // and levels kept) when the depth or the location column is missing. The findings mark
    // their stations.
    bool Reload(COrvProcessedData& data, const std::string& stationNoun,
                const std::vector<QualityFinding>& findings = {});
    // Both the depth and the location columns were found at the last reload.
    bool Drawable() const { return drawable_; }
    const std::vector<CrossSectionStation>& Stations() const { return stations_; }

    const AxisState& LocationAxis() const { return x_axis_; }
    const AxisState& DepthAxis() const { return y_axis_; }
    double XStart() const { return x_axis_.start; }
    double XEnd() const { return x_axis_.end; }
    double YBottom() const { return y_bottom_; }

    double WarningLevel() const { return warning_level_; }
    double AlertLevel() const { return alert_level_; }
    Argb NormalColor() const { return normal_; }
    Argb WarningColor() const { return warning_; }
    Argb AlertColor() const { return alert_; }
    // The class colour of a percent discharge (taken as stored).
    Argb ClassColor(double percent) const;
    const std::array<std::string, 4>& LegendTexts() const { return legend_; }

    // The areas of a client rectangle, with the widest legend text and the sum of the legend
    // texts' heights as measured in the window's font.
    CrossSectionLayout Layout(RectI client, int legendWidth, int legendHeights) const;
    // Station i's rectangle: across its strip, from the water surface to its depth.
    RectI StationRect(int i, const CrossSectionLayout& layout) const;
    // The station whose strip holds the point inside the plot; -1 for none.
    int HitTest(int x, int y, const CrossSectionLayout& layout) const;

    // "<noun> #<i> (click to select)", or "Start Edge" / "End Edge" with the same ending.
    std::string TipTitle(int i) const;
    // Whether the share is of the rated discharge (else of the measured total).
    bool SharesOfRated() const { return shares_of_rated_; }
    // Location, depth, mean speed, discharge and share of station i, one line each ("Title"
    // padded to 20, " = ", the value in the field's precision and display unit), joined by
    // CR LF; a missing column leaves its line out.
    std::string TipText(int i) const;

  private:
    struct TipLine {
        std::string title;
        std::string unit;
        int precision = 1;
        std::vector<double> values;
    };

    bool drawable_ = false;
    std::vector<CrossSectionStation> stations_;
    std::vector<TipLine> tip_lines_;
    AxisState x_axis_;  // 0 to 10 until the first reload
    AxisState y_axis_;
    double y_bottom_ = 1.0;
    double warning_level_ = 1.0;
    double alert_level_ = 10.0;
    Argb normal_ = 0xFFDCDCDC;
    Argb warning_ = 0xFFFFA500;
    Argb alert_ = 0xFFFF0000;
    std::array<std::string, 4> legend_;
    std::string noun_ = "Location";
    bool shares_of_rated_ = false;
};

}  // namespace tarvik::graphs
