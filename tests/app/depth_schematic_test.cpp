// The depth schematic, the progress clock and the picture fit: geometry value by value for one
// window size, which parts each surface condition shows, the arrow of each dimension, and the
// pulse as a state machine driven tick by tick.
#include <gtest/gtest.h>

#include "app/depth_schematic_model.h"
#include "app/image_fit.h"
#include "app/progress_clock_model.h"

namespace tarvik {
namespace {

// A 202 x 202 client gives a 200 x 200 drawing at (1, 1).
constexpr int kSide = 202;

// Returns the first exact match, or null when the layout has no such label. The pointer refers
// into the layout passed in, so it must not outlive that layout.
const SchematicLabel* FindLabel(const DepthSchematicLayout& l, const std::string& text) {
    for (const SchematicLabel& label : l.labels) {
        if (label.text == text)
            return &label;
    }
    return nullptr;
}

TEST(DepthSchematic, RowsAndColumnsFollowTheFixedDepths) {
    const DepthSchematicModel model;
    const DepthSchematicLayout l = model.Layout(kSide, kSide);
    // The drawing leaves one pixel free on each side: 202 - 2 = 200, starting at 1. The rows and
    // columns below already include that offset.
    EXPECT_EQ(l.area, (PixelRect{1, 1, 200, 200}));
    EXPECT_EQ(l.bed, 191);
    EXPECT_EQ(l.surface, 18);
    EXPECT_EQ(l.iceTop, 8);
    EXPECT_EQ(l.iceBottom, 28);
    EXPECT_EQ(l.slushBottom, 38);
    EXPECT_EQ(l.transducer, 48);
    EXPECT_EQ(l.x0, 1);
    EXPECT_EQ(l.x1, 51);
    EXPECT_EQ(l.x3, 151);
    EXPECT_EQ(l.x4, 201);
}

TEST(DepthSchematic, TransducerRodBeamsAndPulseArea) {
    const DepthSchematicLayout l = DepthSchematicModel().Layout(kSide, kSide);
    ASSERT_TRUE(l.transducerShown);
    // The picture ends on the transducer row, 25 + 23 = 48, and the rod ends on the picture's top,
    // -3 + 28 = 25. The rod's own top is already above the window, so one piece is enough.
    EXPECT_EQ(l.transducerPicture, (PixelRect{94, 25, 13, 23}));
    ASSERT_EQ(l.rods.size(), 1u);
    EXPECT_EQ(l.rods[0], (PixelRect{100, -3, 3, 28}));
    ASSERT_EQ(l.beams.size(), 3u);
    // The beams stand 4 pixels apart, and each spreads 40 pixels to either side on its way from
    // the transducer row to the bed.
    for (int i = 0; i < 3; ++i) {
        const SchematicBeam& b = l.beams[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.apexX, 96 + 4 * i);
        EXPECT_EQ(b.apexY, 48);
        EXPECT_EQ(b.baseLeft, 56 + 4 * i);
        EXPECT_EQ(b.baseRight, 136 + 4 * i);
        EXPECT_EQ(b.baseY, 191);
    }
    // This is the bounding box of the middle beam: 140 - 60 = 80 wide and 191 - 48 = 143 high.
    EXPECT_EQ(l.pulseArea, (PixelRect{60, 48, 80, 143}));
}

TEST(DepthSchematic, TallerWindowStacksMoreRodPieces) {
    const DepthSchematicLayout l = DepthSchematicModel().Layout(kSide, 1002);
    // The transducer sits at row 1 + 1000 * 1.9 / 8.085; pieces go up while their bottom is
    // below the top of the window.
    ASSERT_GE(l.rods.size(), 2u);
    EXPECT_EQ(l.rods[0].y + l.rods[0].h, l.transducerPicture.y);
    for (std::size_t i = 1; i < l.rods.size(); ++i)
        EXPECT_EQ(l.rods[i].y + l.rods[i].h, l.rods[i - 1].y);
    // The last piece must still reach into the window, and its top must be at or above row 0. The
    // pair catches one piece too many as well as one too few.
    EXPECT_GT(l.rods.back().y + l.rods.back().h, 0);
    EXPECT_LE(l.rods.back().y, 0);
}

TEST(DepthSchematic, EdgeStationHasNoTransducer) {
    DepthSchematicModel model;
    model.Update(0, 0, false);
    const DepthSchematicLayout l = model.Layout(kSide, kSide);
    EXPECT_FALSE(l.transducerShown);
    EXPECT_TRUE(l.beams.empty());
    EXPECT_TRUE(l.rods.empty());
    EXPECT_EQ(l.pulseArea, PixelRect{});
}

TEST(DepthSchematic, SurfaceConditionChoosesIceAndSlush) {
    struct Case {
        int condition;
        bool ice, slush;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        DepthSchematicModel model;
        model.Update(c.condition, 0, true);
        const DepthSchematicLayout l = model.Layout(kSide, kSide);
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(l.iceShown, c.ice);
        EXPECT_EQ(l.slushShown, c.slush);
        EXPECT_EQ(FindLabel(l, "Ice") != nullptr, c.ice);
        EXPECT_EQ(FindLabel(l, "Slush") != nullptr, c.slush);
    }
}

TEST(DepthSchematic, LabelsSitWhereTheyBelong) {
    const DepthSchematicLayout l = DepthSchematicModel().Layout(kSide, kSide);
    struct Case {
        const char* text;
        int y;
        std::uint32_t colour;
    };
    // A default model already shows ice and slush; otherwise their labels would be missing and the
    // null check below would end the test.
    for (const Case c : {Case{"Water", 67, 0xFFFFFFFFu}, Case{"Bottom", 189, 0xFFFFFFFFu},
                         Case{"Ice", 18, 0xFF000000u}, Case{"Slush", 29, 0xFF000000u}}) {
        const SchematicLabel* label = FindLabel(l, c.text);
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_EQ(label->x, 5) << c.text;
        EXPECT_EQ(label->y, c.y) << c.text;
        EXPECT_EQ(label->colour, c.colour) << c.text;
    }
}

TEST(DepthSchematic, ArrowSpansTheHighlightedDimensionInRed) {
    struct Case {
        int dimension;
        int top, bottom;
        const char* redLabel;
    };
    // The rows are those of the fixed layout: 1 is surface to bed, 2 surface to ice bottom, 3 ice
    // top to ice bottom, 4 surface to slush bottom, 5 surface to transducer. Dimension 5 has no
    // label, so none may turn red.
    for (const Case c : {Case{1, 18, 191, "Water"}, Case{2, 18, 28, "Ice"}, Case{3, 8, 28, "Ice"},
                         Case{4, 18, 38, "Slush"}, Case{5, 18, 48, nullptr}}) {
        DepthSchematicModel model;
        model.Update(2, c.dimension, true);
        const DepthSchematicLayout l = model.Layout(kSide, kSide);
        SCOPED_TRACE(c.dimension);
        ASSERT_EQ(l.arrow.size(), 7u);
        EXPECT_EQ(l.arrow[0], (PixelLine{1, c.top, 1, c.bottom}));
        EXPECT_EQ(l.arrow[3], (PixelLine{-2, c.top, 4, c.top}));
        EXPECT_EQ(l.arrow[6], (PixelLine{-2, c.bottom, 4, c.bottom}));
        EXPECT_EQ(l.arrow[4], (PixelLine{-2, c.bottom - 3, 1, c.bottom}));
        for (const SchematicLabel& label : l.labels) {
            const bool red = c.redLabel && label.text == c.redLabel;
            EXPECT_EQ(label.colour == DepthSchematicModel::kRed, red) << label.text;
        }
    }
    DepthSchematicModel none;
    EXPECT_TRUE(none.Layout(kSide, kSide).arrow.empty());
}

TEST(DepthSchematic, PulseRunsAHundredTicksPerSweepAndStops) {
    DepthSchematicModel model;
    EXPECT_FALSE(model.PulseShown());
    model.PulseTick();  // no timer: nothing moves
    EXPECT_FALSE(model.PulseShown());

    model.StartPulse();
    EXPECT_TRUE(model.PulseRunning());
    EXPECT_FALSE(model.PulseShown());
    // The start position lies one step before the top, and the pulse stays hidden until the first
    // tick brings it to 0.0.
    EXPECT_DOUBLE_EQ(model.PulsePosition(), -0.01);
    // While the pulse runs, input changes are kept but not drawn until it stops.
    EXPECT_FALSE(model.Update(1, 5, true));
    EXPECT_EQ(model.Dimension(), 5);

    model.PulseTick();
    EXPECT_TRUE(model.PulseShown());
    EXPECT_DOUBLE_EQ(model.PulsePosition(), 0.0);
    // One tick has been made, so 99 more reach 0.99. The tick after that wraps to 0.0; a position
    // of 1.0 is not shown.
    for (int i = 0; i < 99; ++i)
        model.PulseTick();
    EXPECT_DOUBLE_EQ(model.PulsePosition(), 0.99);
    model.PulseTick();
    EXPECT_DOUBLE_EQ(model.PulsePosition(), 0.0);

    model.StopPulse();
    EXPECT_FALSE(model.PulseRunning());
    EXPECT_FALSE(model.PulseShown());
    EXPECT_TRUE(model.Update(1, 0, true));
}

TEST(DepthSchematic, PulseArcGrowsAndMovesDown) {
    const PixelRect area{60, 48, 80, 143};
    const PulseArc start = DepthSchematicModel::Arc(area, 0.0);
    EXPECT_EQ(start.pictureWidth, 80);
    EXPECT_EQ(start.pictureHeight, 14);
    // The box width is the fraction of the picture width, centred: no width at 40 for 0.0, and 40
    // wide from (80 - 40) / 2 = 20 for 0.5. The top moves down to 48 + 143 * 0.5 = 119.5, cut to
    // 119.
    EXPECT_EQ(start.box, (PixelRect{40, 0, 0, 13}));
    EXPECT_EQ(start.top, 48);
    const PulseArc half = DepthSchematicModel::Arc(area, 0.5);
    EXPECT_EQ(half.box, (PixelRect{20, 0, 40, 13}));
    EXPECT_EQ(half.left, 60);
    EXPECT_EQ(half.top, 119);
}

TEST(ProgressClock, FractionToSweep) {
    struct Case {
        double fraction, stored, sweep;
    };
    // The fraction is limited to 0..1 when stored, and the sweep is 360 times the stored value, so
    // 1.3 gives one full turn and not 468 degrees.
    for (const Case c : {Case{0.0, 0.0, 0.0}, Case{0.25, 0.25, 90.0}, Case{0.5, 0.5, 180.0},
                         Case{1.0, 1.0, 360.0}, Case{1.3, 1.0, 360.0}, Case{-0.2, 0.0, 0.0}}) {
        ProgressClockModel clock;
        clock.SetProgress(c.fraction);
        EXPECT_DOUBLE_EQ(clock.Progress(), c.stored) << c.fraction;
        EXPECT_DOUBLE_EQ(clock.SweepAngle(), c.sweep) << c.fraction;
    }
}

TEST(ProgressClock, DiscSitsAtTheLeftCentredVertically) {
    // The diameter is nine tenths of the smaller side, cut to whole pixels: 101 * 0.9 = 90.9 gives
    // 90, and (101 - 90) / 2 = 5.5 gives 5. In the third case the disc starts at 20 + (80 - 54) /
    // 2 = 33.
    EXPECT_EQ(ProgressClockModel::Disc(0, 0, 100, 100), (PixelRect{0, 5, 90, 90}));
    EXPECT_EQ(ProgressClockModel::Disc(0, 0, 200, 101), (PixelRect{0, 5, 90, 90}));
    EXPECT_EQ(ProgressClockModel::Disc(10, 20, 60, 80), (PixelRect{10, 33, 54, 54}));
}

TEST(ImageFit, FillsOneDirectionAndCentresTheOther) {
    // The smaller of the two scales wins: 400 x 300 in 100 x 100 takes 0.25, giving 100 x 75 with
    // 25 / 2 = 12 rows above.
    EXPECT_EQ(FitImage({0, 0, 100, 100}, 400, 300), (PixelRect{0, 12, 100, 75}));
    EXPECT_EQ(FitImage({2, 2, 100, 100}, 300, 400), (PixelRect{14, 2, 75, 100}));
    // A small picture is enlarged.
    EXPECT_EQ(FitImage({0, 0, 200, 100}, 20, 10), (PixelRect{0, 0, 200, 100}));
    // A picture without width has no scale, so the result is the empty rectangle.
    EXPECT_EQ(FitImage({0, 0, 100, 100}, 0, 10), PixelRect{});
}

}  // namespace
}  // namespace tarvik
