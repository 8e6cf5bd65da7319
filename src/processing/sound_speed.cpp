/*
 * Evaluates a sound speed polynomial and forms the ratio of the corrected to the originally
 * assumed sound speed.
 */
#include "processing/sound_speed.h"

#include <cmath>

namespace tarvik {

double SoundSpeed(double s, double t, double d) {
    return 1449.2 + 4.6 * t - 0.055 * t * t + 0.00029 * t * t * t + (1.34 - 0.01 * t) * (s - 35.0) +
           0.016 * d;
}

double SoundSpeedFactor(const ProcessingParams& p, double profileTemperature) {
    if (p.salinityCorrectionMode == 0 && p.temperatureCorrectionMode == 0)
        return 1.0;
    const double s0 = p.userSalinity;
    // Only modes 0 and 1 occur; any other mode is read as measured temperature.
    const double t0 = p.temperatureMode == 0 ? p.userTemperature : profileTemperature;
    // A disabled correction reuses the original value. Correcting 10 to 20 deg C at an unchanged
    // salinity of 35 gives 1521.52 / 1489.99, about 1.021.
    const double s1 = p.salinityCorrectionMode == 1 ? p.correctedSalinity : s0;
    const double t1 = p.temperatureCorrectionMode == 1 ? p.correctedTemperature : t0;
    return SoundSpeed(s1, t1, 0.0) / SoundSpeed(s0, t0, 0.0);
}

}  // namespace tarvik
