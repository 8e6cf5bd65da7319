#pragma once
// The station panel's picture of one vertical (water, bed, ice, slush, the transducer with its
// beams) without any drawing: where every part goes for a given size, which dimension the red
// arrow marks, and the state of the sound pulse that runs down the beams while collecting.
#include <cstdint>
#include <string>
#include <vector>

#include "app/pixel_rect.h"

namespace tarvik {

struct SchematicLabel {
    std::string text;
    int x = 0, y = 0;          // top-left corner
    std::uint32_t colour = 0;  // ARGB
};

// One beam: a triangle from the apex down to a base on the bed.
struct SchematicBeam {
    int apexX = 0, apexY = 0;
    int baseLeft = 0, baseRight = 0, baseY = 0;
};

struct DepthSchematicLayout {
    PixelRect area;  // the client rectangle inset by 1
    int bed = 0, surface = 0, iceTop = 0, iceBottom = 0, slushBottom = 0, transducer = 0;
    int x0 = 0, x1 = 0, x3 = 0, x4 = 0;
    bool iceShown = false, slushShown = false, transducerShown = false;
    PixelRect transducerPicture;  // where the transducer picture goes
    std::vector<PixelRect> rods;  // the mounting-rod pictures, top one last
    std::vector<SchematicBeam> beams;
    PixelRect pulseArea;
    std::vector<PixelLine> arrow;  // empty for no highlighted dimension
    std::vector<SchematicLabel> labels;
};

// Where the pulse's arc is drawn for a position: the box of the ellipse inside the pulse
// picture and the picture's top-left corner in the window.
struct PulseArc {
    PixelRect box;
    int left = 0, top = 0;
    int pictureWidth = 0, pictureHeight = 0;
};

class DepthSchematicModel {
  public:
    // The depths are fixed, so the picture keeps its proportions for every station.
    static constexpr double kWaterDepth = 7.0;
    static constexpr double kIceDepth = 0.4;
    static constexpr double kIceThickness = 0.8;
    static constexpr double kSlushDepth = 0.8;
    static constexpr double kTransducerDepth = 1.2;
    static constexpr int kTransducerWidth = 13, kTransducerHeight = 23;
    static constexpr int kRodWidth = 3, kRodHeight = 28;
    static constexpr int kPulseIntervalMs = 10;

    static constexpr std::uint32_t kBackground = 0xFFFFFFFFu;
    static constexpr std::uint32_t kRed = 0xFFFF0000u;
    static constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr std::uint32_t kBlack = 0xFF000000u;

    int Condition() const { return condition_; }
    int Dimension() const { return dimension_; }
    bool TransducerShown() const { return transducer_; }

    // Condition 0 open water, 1 ice only, 2 ice and slush; dimension 0 none, 1 water depth,
    // 2 ice depth, 3 ice thickness, 4 slush depth, 5 transducer depth. True when the picture
    // is to be drawn again now (not while the pulse runs).
    bool Update(int condition, int dimension, bool transducerShown);

    DepthSchematicLayout Layout(int clientWidth, int clientHeight) const;

    // The pulse: the position is a fraction of the beam length, below 0 when none is shown.
    void StartPulse();
    void StopPulse();
    bool PulseRunning() const { return pulse_running_; }
    double PulsePosition() const { return pulse_step_ / 100.0; }
    bool PulseShown() const { return pulse_step_ >= 0; }
    // One timer tick: the pulse moves a hundredth of the beam, back to the top at the bed.
    void PulseTick();
    static PulseArc Arc(const PixelRect& pulseArea, double position);

  private:
    int condition_ = 2;
    int dimension_ = 0;
    bool transducer_ = true;
    bool pulse_running_ = false;
    int pulse_step_ = -1;  // hundredths; whole steps so that 100 ticks make one sweep exactly
};

}  // namespace tarvik
