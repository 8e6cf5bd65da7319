#pragma once
// Speed of sound in water and the velocity correction factor for a changed sound speed.
#include "processing/processing_params.h"

namespace tarvik {

// Medwin's formula: salinity s (ppt), temperature t (deg C), depth d (m); m/s.
double SoundSpeed(double s, double t, double d);

// The factor applied to the velocities of one profile: 1 when neither correction is enabled,
// else u(S1, T1, 0) / u(S0, T0, 0). profileTemperature is used with the measured-temperature
// mode.
double SoundSpeedFactor(const ProcessingParams& p, double profileTemperature);

}  // namespace tarvik
