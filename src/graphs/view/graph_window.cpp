#include "graphs/view/graph_window.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgGenerator>
#include <QToolTip>
#include <algorithm>

#include "graphs/model/plot_geometry.h"
#include "graphs/model/plot_marks.h"
#include "graphs/view/focus_frame.h"
#include "graphs/view/plot_painter.h"

namespace tarvik::graphs {

namespace {

using MenuIds = std::map<QAction*, std::pair<GraphAxis, int>>;

void AddItems(QMenu& menu, const std::vector<MenuItem>& items, GraphAxis axis, MenuIds& ids) {
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (!item.children.empty()) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
            AddItems(*sub, item.children, axis, ids);
        } else {
            QAction* a = menu.addAction(QString::fromStdString(item.text));
            a->setObjectName(QStringLiteral("m%1").arg(item.id));
            if (item.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            ids[a] = {axis, item.id};
        }
    }
}

const char* AxisMenuTitle(GraphAxis axis) {
    switch (axis) {
        case GraphAxis::Left:
            return "Left Axis";
        case GraphAxis::Right:
            return "Right Axis";
        default:
            return "Bottom Axis";
    }
}

}  // namespace

GraphWindow::GraphWindow(COrvProcessedData& data, DialogRunner dialogs, QWidget* parent)
    : QWidget(parent), data_(data), dialogs_(std::move(dialogs)), model_(data), font_(GraphFont()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches the graph, so a crew without a mouse opens its dialogs and its menu too.
    setFocusPolicy(Qt::StrongFocus);
    cookie_ = data_.Events().Advise([this](int code, std::int32_t index, std::int32_t table) {
        OnDataSetEvent(code, index, table);
        return 0;
    });
}

GraphWindow::~GraphWindow() {
    data_.Events().Unadvise(cookie_);
}

void GraphWindow::SetMargins(const Margins& m) {
    margins_ = m;
}

void GraphWindow::SetColors(const GraphColors& colors) {
    model_.Settings().colors = colors;
    model_.ApplyColors();
}

void GraphWindow::SetLegendPosition(int position) {
    // The position is kept twice: SaveSettings writes the one in the settings, while drawing uses
    // the one in the plot state. Setting both makes the change visible at the next Redraw without
    // a reload.
    model_.Settings().legendPosition = position;
    model_.Plot().legendPosition = position;
}

void GraphWindow::SaveSettings(Collection& node) const {
    SaveGraphSettings(model_.Settings(), node);
}

Margins GraphWindow::FittedMargins() const {
    const QFontMetrics fm(font_);
    const auto needs = [&](const AxisState& a, bool left) {
        int widest = 0;
        for (double v : TickValues(a.start, a.end, a.step))
            widest = std::max(
                widest, fm.horizontalAdvance(QString::fromStdString(AxisLabel(v, a.decimals))));
        return VerticalAxisWidth(left, a.tickLength, widest, fm.height());
    };
    return FitAxes(margins_, needs(model_.LeftAxis(), true), needs(model_.RightAxis(), false));
}

GraphLayout GraphWindow::Layout() const {
    return LayoutGraph(width(), height(), FittedMargins());
}

void GraphWindow::Render(QPainter& p, QSize size) {
    const GraphColors& c = model_.Settings().colors;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(c.window));
    const GraphLayout g = LayoutGraph(size.width(), size.height(), FittedMargins());
    CTimeSeries plot(model_.Plot());
    plot.SetLegendFont(font_);
    plot.Draw(p, g.plot.x, g.plot.y, g.plot.w, g.plot.h);
    CXAxis(model_.BottomAxis())
        .Draw(p, g.bottomAxis.x, g.bottomAxis.y, g.bottomAxis.w, g.bottomAxis.h);
    CYAxis left(model_.LeftAxis(), true);
    left.SetFont(font_);
    left.Draw(p, g.leftAxis.x, g.leftAxis.y, g.leftAxis.w, g.leftAxis.h);
    CYAxis right(model_.RightAxis(), false);
    right.SetFont(font_);
    right.Draw(p, g.rightAxis.x, g.rightAxis.y, g.rightAxis.w, g.rightAxis.h);
    if (c.border != c.window) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor::fromRgba(c.border), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    }
}

void GraphWindow::Redraw(bool reload) {
    if (reload) {
        if (findings_)
            model_.SetFindings(findings_());
        model_.Reload();
        ++reloads_;
        stale_ = false;
    }
    drawn_ = false;
    // On a shown window the picture is drawn when next painted (or read), so that a page shown,
    // laid out and told of a change draws once; elsewhere (an export, a test) at once.
    if (window()->isVisible())
        update();
    else
        BackBuffer();
}

const QImage& GraphWindow::BackBuffer() {
    const QSize size = this->size();
    if ((drawn_ && buffer_.size() == size) || size.isEmpty())
        return buffer_;
    if (buffer_.size() != size)
        buffer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&buffer_);
    Render(p, size);
    drawn_ = true;
    ++draws_;
    return buffer_;
}

bool GraphWindow::OnDataSetEvent(int code, int index, int table) {
    if (!model_.ShouldReload(code, index, table))
        return false;
    // Nobody sees a graph on a hidden page; a graph outside any shown window (an export, a test)
    // follows at once.
    if (!isVisible() && window()->isVisible()) {
        stale_ = true;
        return true;
    }
    Redraw(true);
    return true;
}

QString GraphWindow::MarkTipAt(QPoint point) const {
    const GraphLayout g = Layout();
    const PlotState& plot = model_.Plot();
    const int i = MarkAt(plot, g.plot, point.x(), point.y());
    if (i < 0)
        return {};
    return QString::fromStdString(plot.marks[static_cast<std::size_t>(i)].tip);
}

bool GraphWindow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        BackBuffer();  // the marks are placed as drawn
        const QString tip = MarkTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void GraphWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Rendered onto a printer or a vector file (the page printed), draw afresh at that
    // device's resolution rather than copying the screen's pixels.
    if (p.paintEngine() && p.paintEngine()->type() != QPaintEngine::Raster) {
        Render(p, size());
        return;
    }
    if (const QImage& buffer = BackBuffer(); buffer.isNull())
        p.fillRect(rect(), QColor::fromRgba(model_.Settings().colors.window));
    else
        p.drawImage(0, 0, buffer);
    DrawFocusFrame(p, *this);
}

void GraphWindow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void GraphWindow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void GraphWindow::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier && dialogs_) {
        // Enter does what the double-click on the plot does: the graph's settings.
        Perform(menu_.DoubleClickPlot());
        return;
    }
    if (k == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        ShowKeyboardMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GraphWindow::resizeEvent(QResizeEvent*) {
    Redraw(false);
}

void GraphWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_)
        Redraw(true);
}

std::vector<MenuItem> GraphWindow::MenuAt(QPoint pos, GraphAxis& axis) {
    BackBuffer();  // the legends are placed as drawn
    switch (HitTest(Layout(), model_.Plot(), pos.x(), pos.y())) {
        case GraphRegion::LeftAxis:
            axis = GraphAxis::Left;
            break;
        case GraphRegion::RightAxis:
            axis = GraphAxis::Right;
            break;
        case GraphRegion::BottomAxis:
            axis = GraphAxis::Bottom;
            break;
        default:
            return {};
    }
    return menu_.AxisMenu(axis);
}

std::vector<std::pair<std::string, std::vector<MenuItem>>> GraphWindow::KeyboardMenu() {
    std::vector<std::pair<std::string, std::vector<MenuItem>>> out;
    for (const GraphAxis axis : {GraphAxis::Left, GraphAxis::Right, GraphAxis::Bottom}) {
        std::string title = AxisMenuTitle(axis);
        if (const CField* field = model_.FieldOn(axis))
            title += " (" + field->Title() + ")";
        out.emplace_back(std::move(title), menu_.KeyboardAxisMenu(axis));
    }
    return out;
}

void GraphWindow::ShowKeyboardMenu() {
    const GraphLayout g = Layout();
    RunContextMenu(mapToGlobal(QPoint(g.plot.x + 8, g.plot.y + 8)), std::nullopt);
}

void GraphWindow::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard (the menu key) there is no axis under a pointer: every axis's menu.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        ShowKeyboardMenu();
        return;
    }
    RunContextMenu(event->globalPos(), event->pos());
}

void GraphWindow::RunContextMenu(QPoint global, std::optional<QPoint> at) {
    QMenu menu(this);
    MenuIds ids;
    if (at) {
        GraphAxis axis = GraphAxis::Bottom;
        const std::vector<MenuItem> items = MenuAt(*at, axis);
        AddItems(menu, items, axis, ids);
        if (!items.empty())
            menu.addSeparator();
    } else {
        const GraphAxis axes[] = {GraphAxis::Left, GraphAxis::Right, GraphAxis::Bottom};
        int n = 0;
        for (const auto& [title, items] : KeyboardMenu()) {
            QMenu* sub = menu.addMenu(QString::fromStdString(title));
            AddItems(*sub, items, axes[n++], ids);
        }
        menu.addSeparator();
    }
    QAction* png = menu.addAction(tr("Save Graph as PNG..."));
    QAction* svg = menu.addAction(tr("Save Graph as SVG..."));
    QAction* chosen = menu.exec(global);
    if (!chosen)
        return;
    if (chosen == png || chosen == svg) {
        ChooseExportFile(chosen == svg);
        return;
    }
    if (const auto it = ids.find(chosen); it != ids.end())
        RunMenuCommand(it->second.first, it->second.second);
}

GraphSubject GraphWindow::Subject(const GraphAction& action) {
    GraphSubject s;
    s.kind = model_.Settings().kind;
    s.bottomAxis = action.bottomAxis;
    s.maxComponents = model_.MaxComponents();
    if (action.dialog == kGraphDialog) {
        s.settings = Collection::Create();
        SaveGraphSettings(model_.Settings(), *s.settings);
        s.bottomChoices = menu_.Candidates(GraphAxis::Bottom);
        s.leftChoices = menu_.Candidates(GraphAxis::Left);
        s.rightChoices = menu_.Candidates(GraphAxis::Right);
    }
    return s;
}

void GraphWindow::Perform(const GraphAction& action) {
    if (action.dialog != 0) {
        const GraphSubject subject = Subject(action);
        const bool ok =
            dialogs_ ? dialogs_(action.dialog, action.notifyField, action.notifyTable, subject)
                     : false;
        if (!ok)
            return;
        if (subject.settings) {
            // The graph takes what the dialog chose; its kind is the menu's to change.
            const int kind = model_.Settings().kind;
            model_.Settings() = ReadGraphSettings(*subject.settings, model_.Settings());
            model_.Settings().kind = kind;
            model_.ApplyColors();
        }
    }
    if (action.notify != 0) {
        // Every window bound to the data document, this one included, hears it.
        data_.Events().OnSampleDataEvent(action.notify, action.notifyField, action.notifyTable);
        if (action.notify == kEventFieldSettings || action.notify == kEventAllSettings)
            return;
    }
    if (action.reload)
        Redraw(true);
}

void GraphWindow::DoubleClickAt(QPoint pos) {
    BackBuffer();  // the legends are placed as drawn
    switch (HitTest(Layout(), model_.Plot(), pos.x(), pos.y())) {
        case GraphRegion::LeftAxis:
            Perform(menu_.DoubleClickAxis(GraphAxis::Left));
            break;
        case GraphRegion::RightAxis:
            Perform(menu_.DoubleClickAxis(GraphAxis::Right));
            break;
        case GraphRegion::BottomAxis:
            Perform(menu_.DoubleClickAxis(GraphAxis::Bottom));
            break;
        case GraphRegion::LeftLegend:
            Perform(menu_.DoubleClickLegend(true));
            break;
        case GraphRegion::RightLegend:
            Perform(menu_.DoubleClickLegend(false));
            break;
        case GraphRegion::Plot:
            Perform(menu_.DoubleClickPlot());
            break;
        default:
            break;
    }
}

void GraphWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        DoubleClickAt(event->pos());
}

bool GraphWindow::ExportPng(const QString& path) {
    const QImage& buffer = BackBuffer();
    return !buffer.isNull() && buffer.save(path, "PNG");
}

bool GraphWindow::ExportSvg(const QString& path) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size());
    // With the view box equal to the size, one drawing unit matches one widget pixel and Render
    // needs no scaling.
    svg.setViewBox(QRect(QPoint(0, 0), size()));
    svg.setTitle(QStringLiteral("Tarvik"));
    QPainter p;
    // Begin fails when the generator cannot write to the file, for example because the path cannot
    // be opened.
    if (!p.begin(&svg))
        return false;
    Render(p, size());
    return p.end();
}

void GraphWindow::ChooseExportFile(bool svg) {
    const QString filter = svg ? tr("SVG files (*.svg)") : tr("PNG files (*.png)");
    QString path = QFileDialog::getSaveFileName(this, tr("Save Graph"), QString(), filter);
    if (path.isEmpty())
        return;
    const QString ext = svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    // The ending is added only when missing, in any letter case: "flow" becomes "flow.svg", while
    // "flow.SVG" stays as typed.
    if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;
    if (svg)
        ExportSvg(path);
    else
        ExportPng(path);
}

}  // namespace tarvik::graphs
