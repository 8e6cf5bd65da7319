#pragma once
// A child window showing one graph of the open measurement. It draws into a back-buffer image
// of its size and paints by copying it; it follows the data document's events and offers the axis
// context menu, double-click dialogs and image export.
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/dialog_context.h"
#include "graphs/model/graph_menu.h"
#include "graphs/model/graph_model.h"
#include "graphs/model/plot_geometry.h"

namespace tarvik::graphs {

class GraphWindow : public QWidget {
    Q_OBJECT
  public:
    // Runs a dialog about a field of a table (0 profile fields, 1 cell fields; field -1 when it
    // is about the graph), telling it about the graph; true on OK. The graph settings dialog
    // writes the chosen settings into the subject's node.
    using DialogRunner =
        std::function<bool(int id, int field, int table, const GraphSubject& graph)>;

    GraphWindow(COrvProcessedData& data, DialogRunner dialogs, QWidget* parent = nullptr);
    ~GraphWindow() override;

    GraphModel& Model() { return model_; }
    void SetMargins(const Margins& m);
    void SetFont(const QFont& font) { font_ = font; }
    void SetColors(const GraphColors& colors);
    void SetDrawType(int kind) { model_.Settings().kind = kind; }
    void SetLeftParam(std::string name) { model_.Settings().left = std::move(name); }
    void SetRightParam(std::string name) { model_.Settings().right = std::move(name); }
    void SetBottomParam(std::string name) { model_.Settings().bottom = std::move(name); }
    void SetLegendPosition(int position);
    // Where the quality findings that mark a station graph come from, at each reload.
    void SetFindingsSource(std::function<std::vector<QualityFinding>()> source) {
        findings_ = std::move(source);
    }
    // The tip of the quality mark under a point of the window; empty for none.
    QString MarkTipAt(QPoint point) const;
    void SaveSettings(Collection& node) const;

    // Rebuilds the series first when asked; the back buffer is drawn anew at the next paint.
    void Redraw(bool reload);
    // Draws the whole graph at the size into any paint device.
    void Render(QPainter& painter, QSize size);
    // The picture painted, drawn first when the graph or its size changed since; null at no size.
    const QImage& BackBuffer();
    GraphLayout Layout() const;
    // The host's margins, widened where an axis's labels and title need more room.
    Margins FittedMargins() const;
    int ReloadCount() const { return reloads_; }
    int DrawCount() const { return draws_; }

    bool ExportPng(const QString& path);
    bool ExportSvg(const QString& path);

    // A data-set event; returns true when it called for a reload. A graph on a hidden page of a
    // shown window only notes it: it reloads once when shown, however many events came.
    bool OnDataSetEvent(int code, int index, int table);
    // Builds the context menu of the region at the point (empty for none); used by tests.
    std::vector<MenuItem> MenuAt(QPoint pos, GraphAxis& axis);
    // The menu the keyboard opens (the menu key, Shift+F10): one submenu for each axis, in the
    // order left, right, bottom, with its title; used by tests.
    std::vector<std::pair<std::string, std::vector<MenuItem>>> KeyboardMenu();
    // Carries out a menu command or a double-click result.
    void Perform(const GraphAction& action);
    void RunMenuCommand(GraphAxis axis, int id) { Perform(menu_.RunCommand(axis, id)); }
    void DoubleClickAt(QPoint pos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void ShowKeyboardMenu();
    // The context menu at a global point: the axis menu of the region at `at`, or for the
    // keyboard (no point) every axis's.
    void RunContextMenu(QPoint global, std::optional<QPoint> at);
    void ChooseExportFile(bool svg);
    GraphSubject Subject(const GraphAction& action);

    COrvProcessedData& data_;
    DialogRunner dialogs_;
    std::function<std::vector<QualityFinding>()> findings_;
    GraphModel model_;
    GraphMenu menu_{model_};
    Margins margins_;
    QFont font_;
    QImage buffer_;
    int cookie_ = 0;
    int reloads_ = 0;
    int draws_ = 0;
    bool drawn_ = false;  // the back buffer shows the series and settings of now
    bool stale_ = true;  // the series do not show the document (never loaded, or told while hidden)
};

}  // namespace tarvik::graphs
