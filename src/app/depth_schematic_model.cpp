/*
 * Computes the geometry of the station picture from fixed depths and the window size, and steps
 * the sound pulse. Update stores what to show, and Layout turns it into pixel positions without
 * changing the model. Layout's pulseArea is the rectangle that Arc takes, together with a position
 * such as PulsePosition, to place the arc for one tick.
 */
#include "app/depth_schematic_model.h"

#include <algorithm>

namespace tarvik {

// The new values are kept even while the pulse runs and this returns false; the next Layout uses
// them.
bool DepthSchematicModel::Update(int condition, int dimension, bool transducerShown) {
    condition_ = condition;
    dimension_ = dimension;
    transducer_ = transducerShown;
    return !pulse_running_;
}

DepthSchematicLayout DepthSchematicModel::Layout(int clientWidth, int clientHeight) const {
    DepthSchematicLayout l;
    const int x = 1, y = 1, w = clientWidth - 2, h = clientHeight - 2;
    l.area = {x, y, w, h};

    // The scale leaves a tenth of the water depth above the surface. row() divides by bottom -
    // top, which is -1.05 * top, so top must not be 0.
    double top = 1.1 * kWaterDepth;
    if (top <= 0)
        top = 5;
    const double bottom = -0.05 * top;
    // Heights above the bed to rows.
    const auto row = [&](double v) { return static_cast<int>(y + h * (v - top) / (bottom - top)); };
    // With a client height of 202, h is 200 and the scale runs from 7.7 down to -0.385: the bed
    // lands on row 191 and the surface on row 18.
    l.bed = row(0);
    l.surface = row(kWaterDepth);
    l.iceTop = row(kWaterDepth - kIceDepth + kIceThickness);
    l.iceBottom = row(kWaterDepth - kIceDepth);
    l.slushBottom = row(kWaterDepth - kSlushDepth);
    l.transducer = row(kWaterDepth - kTransducerDepth);

    l.x0 = x;
    l.x1 = static_cast<int>(x + 0.25 * w);
    l.x3 = static_cast<int>(x + 0.75 * w);
    l.x4 = x + w;

    l.labels.push_back(
        {"Water", l.x0 + 4, (l.surface + l.bed - 8) / 3, dimension_ == 1 ? kRed : kWhite});
    // The minimum keeps the label at least 12 rows above the lower edge.
    l.labels.push_back({"Bottom", l.x0 + 4, std::min((y + h + l.bed - 8) / 2, y + h - 12), kWhite});

    l.iceShown = kIceThickness > 0 && condition_ > 0;
    if (l.iceShown) {
        l.labels.push_back({"Ice", l.x0 + 4, (l.iceTop + l.iceBottom) / 2,
                            dimension_ == 2 || dimension_ == 3 ? kRed : kBlack});
    }
    // Compares rows, not depths: in a very low window both can round to the same row, and the
    // slush is then left out.
    l.slushShown = l.slushBottom > l.iceBottom && condition_ == 2;
    if (l.slushShown) {
        l.labels.push_back({"Slush", l.x0 + 4, (l.iceBottom + l.slushBottom - 8) / 2,
                            dimension_ == 4 ? kRed : kBlack});
    }

    l.transducerShown = transducer_;
    if (transducer_) {
        const int bw = kTransducerWidth, bh = kTransducerHeight;
        const int left = (l.x1 + l.x3 - bw) / 2;
        l.transducerPicture = {left, l.transducer - bh, bw, bh};
        const int centre = (l.x1 + l.x3) / 2;
        // Stacks rods upwards from the transducer picture until the window's top is covered. From
        // b = 77 they start at rows 49, 21 and -7, the last one cut by the edge.
        for (int b = l.transducer - bh; b > 0; b -= kRodHeight)
            l.rods.push_back({centre - kRodWidth / 2, b - kRodHeight, kRodWidth, kRodHeight});
        const int apex = left + 2;
        const int half = static_cast<int>(0.2 * w);
        // The three apexes are 13 / 3 = 4 pixels apart, and each base reaches 0.2 * w to both
        // sides.
        for (int i = 0; i < 3; ++i) {
            const int shift = i * (bw / 3);
            l.beams.push_back(
                {apex + shift, l.transducer, apex + shift - half, apex + shift + half, l.bed});
        }
        // Spans the base of the middle beam, hence the same bw / 3 shift.
        l.pulseArea = {static_cast<int>(bw / 3 + apex - 0.2 * w), l.transducer,
                       static_cast<int>(0.4 * w), l.bed - l.transducer};
    }

    int a = 0, b = 0;
    switch (dimension_) {
        case 1:
            a = l.surface, b = l.bed;
            break;
        case 2:
            a = l.surface, b = l.iceBottom;
            break;
        case 3:
            a = l.iceTop, b = l.iceBottom;
            break;
        case 4:
            a = l.surface, b = l.slushBottom;
            break;
        case 5:
            a = l.surface, b = l.transducer;
            break;
        // Dimension 0 and unknown values return here with the arrow list empty.
        default:
            return l;
    }
    // The shaft, then two head strokes and a cap line at each end; a is the upper row, b the
    // lower.
    l.arrow = {{x, a, x, b},         {x - 3, a + 3, x, a}, {x, a, x + 3, a + 3},
               {x - 3, a, x + 3, a}, {x - 3, b - 3, x, b}, {x, b, x + 3, b - 3},
               {x - 3, b, x + 3, b}};
    return l;
}

void DepthSchematicModel::StartPulse() {
    pulse_running_ = true;
    // Step -1 shows nothing, so the first tick brings the pulse to position 0.
    pulse_step_ = -1;
}

void DepthSchematicModel::StopPulse() {
    pulse_running_ = false;
    pulse_step_ = -1;
}

void DepthSchematicModel::PulseTick() {
    if (!pulse_running_)
        return;
    // Steps run from 0 to 99; the tick after 99 starts again at 0.
    pulse_step_ = pulse_step_ + 1 >= 100 ? 0 : pulse_step_ + 1;
}

// The arc widens in proportion to the distance travelled, as the beam does. For an area 40 wide
// and 140 high at position 0.5, the picture is 40 by 14, the box is 20 wide starting at 10, and
// the top lies 70 rows down.
PulseArc DepthSchematicModel::Arc(const PixelRect& pulseArea, double position) {
    PulseArc arc;
    arc.pictureWidth = pulseArea.w;
    arc.pictureHeight = pulseArea.h / 10;
    const double pw = arc.pictureWidth;
    arc.box = {static_cast<int>(pw * (1 - position) / 2), 0, static_cast<int>(pw * position),
               arc.pictureHeight - 1};
    arc.left = pulseArea.x;
    arc.top = pulseArea.y + static_cast<int>(pulseArea.h * position);
    return arc;
}

}  // namespace tarvik
