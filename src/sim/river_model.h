#pragma once
// The river cross-section the instrument simulator measures: bed shape, depth-averaged velocity
// normal to the section, a vertical power-law profile (open water, or vanishing at both ends
// under ice and slush), and the true discharge the measurement should find.
#include <string>
#include <utility>
#include <vector>

namespace tarvik::sim {

struct RiverDescription {
    std::string name;
    double azimuth = 90.0;  // degrees; the section's direction as the program takes it
    // (distance from the start bank m, depth m), ascending in distance, linear in between.
    std::vector<std::pair<double, double>> bed;
    // (distance m, depth-averaged velocity normal to the section m/s), linear in between;
    // held at the end values outside its range.
    std::vector<std::pair<double, double>> velocity;
    double exponent = 1.0 / 6.0;
    double flow_angle = 0.0;  // degrees between the flow and the section's normal
    double ice_thickness = 0.0;
    double ice_depth = 0.0;        // depth of the ice's underside below the water surface, m
    double slush_depth = 0.0;      // depth of the slush's underside, m
    double velocity_noise = 0.02;  // standard deviation, m/s
    double depth_noise = 0.005;    // standard deviation, m
    double temperature = 12.0;
    double salinity = 0.0;
    double water_level = 100.0;
    double heading = 0.0;        // the instrument's heading while held in the river, degrees
    double heading_noise = 0.0;  // standard deviation of each compass reading, degrees
};

class RiverModel {
  public:
    // Throws std::invalid_argument with a readable reason when the description is unusable.
    explicit RiverModel(RiverDescription description);

    const RiverDescription& Description() const { return d_; }
    double Start() const { return d_.bed.front().first; }
    double End() const { return d_.bed.back().first; }

    // Depth of the bed below the water surface (0 outside the section).
    double Depth(double x) const;
    // Depth-averaged velocity normal to the section.
    double MeanVelocity(double x) const;
    // Depth below the surface where the flow starts: the underside of ice or slush, whichever
    // is deeper (0 in open water), never below the bed.
    double TopOfFlow(double x) const;
    // From the bed up to the top of the flow.
    double FlowingDepth(double x) const;
    bool UnderIce() const { return d_.ice_depth > 0.0 || d_.slush_depth > 0.0; }

    // Velocity component normal to the section at a depth below the surface (0 outside the
    // flowing layer). Its average over the flowing depth is MeanVelocity(x).
    double NormalVelocity(double x, double depth_below_surface) const;
    // Speed of the water there: the normal component over cos(flow angle).
    double Speed(double x, double depth_below_surface) const;
    // Bearing the water moves toward, degrees clockwise from north.
    double FlowBearing() const;

    // The integral of MeanVelocity times FlowingDepth across the section (exact up to rounding:
    // both factors are linear between the points, so each piece is integrated exactly).
    double TrueDischarge() const;

    // The factor k of the under-ice profile k (z/De)^e (1 - z/De)^e: 1 / B(e+1, e+1).
    double IceProfileFactor() const { return ice_factor_; }

  private:
    static double Interpolate(const std::vector<std::pair<double, double>>& points, double x);

    RiverDescription d_;
    double ice_factor_;
};

}  // namespace tarvik::sim
