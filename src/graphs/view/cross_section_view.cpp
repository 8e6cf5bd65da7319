#include "graphs/view/cross_section_view.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "graphs/view/focus_frame.h"
#include "graphs/view/plot_painter.h"
#include "processing/orv_processed_data.h"
#include "processing/sample_data_event.h"

namespace tarvik::graphs {
namespace {

QColor Qc(Argb c) {
    return QColor::fromRgba(c);
}

QRect Qr(RectI r) {
    return QRect(r.x, r.y, r.w, r.h);
}

}  // namespace

CrossSectionView::CrossSectionView(COrvProcessedData& data, std::function<std::string()> noun,
                                   std::function<bool()> fieldSettings, QWidget* parent)
    : QWidget(parent),
      data_(data),
      noun_(std::move(noun)),
      field_settings_(std::move(fieldSettings)) {
    setMouseTracking(true);
    setMinimumHeight(160);
    setFocusPolicy(Qt::StrongFocus);
    cookie_ = data_.Events().Advise([this](int code, std::int32_t index, std::int32_t) {
        OnDataSetEvent(code, index);
        return 0;
    });
}

CrossSectionView::~CrossSectionView() {
    data_.Events().Unadvise(cookie_);
}

void CrossSectionView::OnDataSetEvent(int code, int index) {
    // Hidden on a page of a shown window, it is reloaded when shown.
    if (!isVisible() && window()->isVisible())
        return;
    if (code == kEventStationOrStage) {
        Redraw(false);
    } else if (code == kEventSampleAppended || code == kEventFieldSettings) {
        if (index >= 0 && index < data_.ProfileFields().Count())
            Redraw(true);
    } else {
        Redraw(true);
    }
}

void CrossSectionView::Redraw(bool reload) {
    // A document changed since the last reload (a station accepted with an edited location,
    // say) is read again whatever the event said.
    if (reload || data_.Revision() != reloaded_revision_) {
        model_.Reload(data_, noun_ ? noun_() : std::string("Location"),
                      findings_ ? findings_() : std::vector<QualityFinding>{});
        reloaded_revision_ = data_.Revision();
    }
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (buffer_.size() != size)
        buffer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    buffer_.fill(Qt::white);
    QPainter p(&buffer_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Draw(p, QRect(QPoint(0, 0), size));
    p.end();
    update();
}

void CrossSectionView::Draw(QPainter& p, QRect client) {
    const QFont font = GraphFont();
    p.setFont(font);
    const QFontMetrics fm(font);
    int widest = 0;
    int heights = 0;
    for (const std::string& text : model_.LegendTexts()) {
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(text)));
        heights += fm.height();
    }
    layout_ =
        model_.Layout({client.x(), client.y(), client.width(), client.height()}, widest, heights);
    if (model_.Drawable()) {
        const CrossSectionLayout& l = layout_;
        const QColor line(128, 128, 128);
        CXAxis(model_.LocationAxis()).Draw(p, l.xAxis.x, l.xAxis.y, l.xAxis.w, l.xAxis.h);
        CYAxis y_axis(model_.DepthAxis(), true);
        y_axis.SetFont(font);
        y_axis.Draw(p, l.yAxis.x, l.yAxis.y, l.yAxis.w, l.yAxis.h);
        p.setPen(QPen(line, 1));
        p.drawLine(l.xAxis.x, l.xAxis.y, l.xAxis.x + l.xAxis.w, l.xAxis.y);
        p.drawLine(l.yAxis.x + l.yAxis.w, l.yAxis.y, l.yAxis.x + l.yAxis.w, l.yAxis.y + l.yAxis.h);

        // The legend: its box, the title and the three classes with their swatches.
        const QRect box(l.legend.x + 3, l.legend.y - 3, l.legend.w, l.legend.h);
        p.fillRect(box, Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(box);
        const int h = fm.height();
        const auto& texts = model_.LegendTexts();
        p.drawText(QPoint(l.legend.x + 19, l.legend.y - 3 + fm.ascent()),
                   QString::fromStdString(texts[0]));
        const Argb swatches[] = {model_.NormalColor(), model_.WarningColor(), model_.AlertColor()};
        for (int k = 0; k < 3; ++k) {
            const int y = l.legend.y + (k + 1) * h + 3 * k;
            p.drawText(QPoint(l.legend.x + 19, y + fm.ascent()),
                       QString::fromStdString(texts[static_cast<std::size_t>(k + 1)]));
            const QRect swatch(l.legend.x + 6, y + 3, 10, std::max(h - 6, 1));
            p.fillRect(swatch, Qc(swatches[k]));
            p.drawRect(swatch);
        }

        // The stations, then the current one hatched and raised.
        const auto& stations = model_.Stations();
        for (std::size_t i = 0; i < stations.size(); ++i) {
            const QRect r = Qr(model_.StationRect(static_cast<int>(i), l));
            p.fillRect(r, Qc(model_.ClassColor(stations[i].percent)));
            p.setPen(QPen(Qt::white, 1));
            p.drawRect(r);
        }
        const int current = data_.SelectedStation();
        if (current >= 0 && static_cast<std::size_t>(current) < stations.size()) {
            const QRect r = Qr(model_.StationRect(current, l));
            const QColor colour =
                Qc(model_.ClassColor(stations[static_cast<std::size_t>(current)].percent));
            p.fillRect(r, colour);
            p.fillRect(r, QBrush(Qt::white, Qt::DiagCrossPattern));
            p.setPen(QPen(palette().color(QPalette::Light), 1));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QPen(palette().color(QPalette::Shadow), 1));
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
        }

        // Stations with an alert: hatched and outlined in the alert colour, over any class.
        const QColor alert = Qc(model_.AlertColor());
        for (std::size_t i = 0; i < stations.size(); ++i) {
            if (!stations[i].alert)
                continue;
            const QRect r = Qr(model_.StationRect(static_cast<int>(i), l));
            p.fillRect(r, QBrush(alert, Qt::BDiagPattern));
            p.setPen(QPen(alert, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }

        // The water surface and the bed through the station depths.
        if (!stations.empty()) {
            double lo = stations.front().location;
            double hi = lo;
            QPolygon bed;
            for (const CrossSectionStation& s : stations) {
                lo = std::min(lo, s.location);
                hi = std::max(hi, s.location);
                // A vertical without a depth has no point on the bed.
                if (s.depthKnown || static_cast<int>(s.isEdge) != 0)
                    bed << QPoint(l.X(s.location), l.Y(s.depth));
            }
            p.setPen(QPen(line, 1));
            p.drawLine(l.X(lo), l.Y(0.0), l.X(hi), l.Y(0.0));
            p.setPen(QPen(Qt::black, 2));
            p.drawPolyline(bed);
        }
    }
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(client.adjusted(1, 1, -1, -1));
}

QString CrossSectionView::TipAt(QPoint point) const {
    if (!layout_.plot.Contains(point.x(), point.y()))
        return {};
    const int i = model_.HitTest(point.x(), point.y(), layout_);
    if (i < 0)
        return {};
    QString lines = QString::fromStdString(model_.TipText(i)).toHtmlEscaped();
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The station's findings below its values, alerts in the alert colour.
    QString findings;
    const CrossSectionStation& s = model_.Stations()[static_cast<std::size_t>(i)];
    for (const std::string& f : s.findings) {
        const bool alert = f.rfind("Alert: ", 0) == 0;
        findings +=
            QStringLiteral("<p style=\"margin:2px 0; color:%1\">%2</p>")
                .arg(alert ? Qc(model_.AlertColor()).darker(120).name() : QStringLiteral("#a05000"),
                     QString::fromStdString(f).toHtmlEscaped());
    }
    // A fixed-pitch face keeps the " = " signs of the lines aligned.
    return QStringLiteral("<b>%1</b><pre style=\"font-family: monospace\">%2</pre>%3")
        .arg(QString::fromStdString(model_.TipTitle(i)).toHtmlEscaped(), lines, findings);
}

void CrossSectionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, buffer_);
    DrawFocusFrame(p, *this, 4);
}

void CrossSectionView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void CrossSectionView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CrossSectionView::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        OpenShareSettings();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CrossSectionView::SelectStation(int i) {
    data_.SetSelectedStation(i);
    data_.Events().OnSampleDataEvent(kEventStationOrStage, 0, 0);
}

void CrossSectionView::OpenShareSettings() {
    if (data_.ProfileFields().Find("PercentDischarge") == nullptr || !field_settings_)
        return;
    if (field_settings_())
        data_.Events().OnSampleDataEvent(kEventAllSettings, 0, 0);
}

void CrossSectionView::resizeEvent(QResizeEvent*) {
    // The size affects the layout and the buffer but not the model's data, so no reload is needed.
    Redraw(false);
}

void CrossSectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The stage (and with it the findings shown) may have changed while hidden.
    Redraw(true);
}

void CrossSectionView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QString tip = TipAt(at);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), tip, this);
}

void CrossSectionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !model_.Drawable())
        return;
    const QPoint at = event->position().toPoint();
    if (!layout_.plot.Contains(at.x(), at.y()))
        return;
    const int i = model_.HitTest(at.x(), at.y(), layout_);
    if (i < 0)
        return;
    SelectStation(i);
}

void CrossSectionView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !layout_.legend.Contains(at.x(), at.y()))
        return;
    OpenShareSettings();
}

}  // namespace tarvik::graphs
