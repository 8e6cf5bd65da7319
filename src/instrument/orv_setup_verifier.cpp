#include "instrument/orv_setup_verifier.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "components/text_format.h"
#include "instrument/orv_frequency_table.h"
#include "instrument/orv_structures.h"

namespace tarvik {
namespace {

constexpr std::string_view kNotFound = "Parameter not found.";

}  // namespace

// On success the caller's message is left empty. Each rule that refuses sets its own text through
// Fail, so the preset "Parameter not found." reaches the caller only when there is no instrument
// system.
bool COrvSetupVerifier::Verify(std::string_view name, std::string& message) {
    message.clear();
    message_ = std::string(kNotFound);
    // Without an instrument system nothing can be judged: refuse rather than guess.
    if (!system_) {
        message = message_;
        return false;
    }
    const bool ok = Dispatch(name);
    if (!ok)
        message = message_;
    return ok;
}

bool COrvSetupVerifier::Fail(std::string text) {
    message_ = std::move(text);
    return false;
}

// Names are matched exactly, including case. A name that matches nothing counts as valid, so a new
// parameter goes unchecked until it gets a branch here.
bool COrvSetupVerifier::Dispatch(std::string_view name) {
    if (name == "DeploymentName")
        return FileName();
    if (name == "CommentLine1")
        return CommentLine(name, "first");
    if (name == "CommentLine2")
        return CommentLine(name, "second");
    if (name == "CommentLine3")
        return CommentLine(name, "third");
    if (name == "AveragingInterval")
        return AveragingInterval();
    if (name == "ProfilingInterval")
        return ProfilingInterval();
    if (name == "FixedMountingDepthInCm")
        return MountingDepth();
    if (name == "EstimatedDepth")
        return MaximumDepth();
    if (name == "MountingMethod")
        return true;
    if (name == "MagneticDeclination")
        return MagneticDeclination();
    if (name == "UserSalinity")
        return Salinity();
    if (name == "TemperatureMode")
        return TemperatureMode();
    if (name == "UserTemperature")
        return Temperature();
    if (name == "NumberOfCells")
        return NumberOfCells();
    if (name == "CellSizeInCm")
        return CellSize();
    if (name == "BlankingDistanceInCm")
        return BlankingDistance();
    if (name == "AbsoluteProfilingRange")
        return AbsoluteProfilingRange();
    if (name == "ProfilingRange")
        return ProfilingRange();
    if (name == "EchoSounderMountingDepthInCm")
        return EchoSounderDepth();
    if (name == "PlenCohInCm")
        return PulseLength();
    if (name == "PlagCoh")
        return ProfilingLag();
    if (name == "ResPlagCoh")
        return ResolutionLag();
    // Both names lead to one rule because their sum is what is limited; changing either can break
    // it.
    if (name == "ResBlankLenCoh" || name == "ResCellSize")
        return Ambiguity();
    if (name == "BurstMode")
        return BurstMode();
    if (name == "BurstInterval")
        return BurstInterval();
    if (name == "ProfilesPerBurst")
        return ProfilesPerBurst();
    if (name == "RecorderInstalled")
        return Recorder();
    if (name == "PCMode")
        return PulseCoherent();
    if (name == "MaxHorizVelocity")
        return MaxHorizVelocity();
    return true;  // no rule for this name
}

bool COrvSetupVerifier::FileName() {
    const std::string name = system_->DeploymentName();
    // The empty test has to stand by itself: all_of is true for an empty range, so a blank name
    // would pass the character test below.
    if (name.empty())
        return Fail("The file name must not be left blank.");
    if (name.size() > 5)
        return Fail("The file name must not be more than 5 characters.");
    // Lower case is refused, not converted: "RIV01" passes and "riv01" does not.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (!plain)
        return Fail("The file name can only contain letters (A-Z) or numbers (0-9).");
    return true;
}

bool COrvSetupVerifier::CommentLine(std::string_view key, std::string_view ordinal) {
    const auto text = system_->SystemAs<std::string>(kOrvSetupNode, key, std::string());
    if (text.size() > 60) {
        return Fail(Format("The %s comment line must not\nbe more than 60 characters.", ordinal));
    }
    return true;
}

bool COrvSetupVerifier::AveragingInterval() {
    const int a = system_->AveragingInterval();  // 16-bit, compared in full int
    // In pulse-coherent mode the interval is kept in tenths of a second, otherwise in whole
    // seconds. A stored 5 therefore means 0.5 s in the first case and 5 s in the second, and 36000
    // means 3600 s.
    if (system_->IsPulseCoherent()) {
        if (a < 5 || a > 36000) {
            return Fail("The averaging interval must\nbe between 0.5 and 3600.0 seconds.");
        }
    } else if (a < 5 || a > 43200) {
        return Fail("The averaging interval must\nbe between 5 and 43200 seconds.");
    }
    return true;
}

bool COrvSetupVerifier::ProfilingInterval() {
    const int p = system_->ProfilingInterval();
    const int a = system_->AveragingInterval();
    // Both intervals are kept in the same unit, so they compare directly in either mode.
    if (p < a) {
        return Fail(
            "The profiling interval must be greater\nthan or equal to the averaging interval.");
    }
    if (system_->IsPulseCoherent()) {
        if (p < 5 || p > 36000) {
            return Fail("The profiling interval must\nbe between 0.5 and 3600.0 seconds.");
        }
        return true;
    }
    if (p < 10 || p > 43200) {
        return Fail("The profiling interval must\nbe between 10 and 43200 seconds.");
    }
    // Pulse-coherent setups have returned above, so the 10 here is whole seconds: with bottom
    // tracking and an averaging interval of 40, a profiling interval of 50 passes and 51 is
    // refused.
    if (system_->BottomTrack() != 0 && p > a + 10) {
        return Fail(
            "The profiling interval can be no more than 10 seconds greater\nthan the averaging "
            "interval for Bottom Tracking systems.");
    }
    return true;
}

bool COrvSetupVerifier::MountingDepth() {
    // Stored in centimetres and judged in metres. An absent key reads as 0 and passes. The 16.4042
    // in the message below is 5 m in feet.
    const double d = system_->SystemAs<double>(kOrvSetupNode, "FixedMountingDepthInCm", 0.0) * 0.01;
    if (d >= 0.0 && d <= 5.0)
        return true;
    if (system_->IsMetric()) {
        return Fail(
            Format("Mounting depth should be in\nthe range of %5.2f to %5.2f m.", 0.0, 5.0));
    }
    return Fail(
        Format("Mounting depth should be in\nthe range of %5.2f to %5.2f ft.", 0.0, 16.4042));
}

// The maximum depth the cells are laid out for: no deeper than the instrument profiles.
bool COrvSetupVerifier::MaximumDepth() {
    // The upper bound comes from the system's range limits. With a maximum of 6 m, a stored 590
    // (5.9 m) passes and 650 (6.5 m) is refused, with the bound shown as 19.69 ft when units are
    // not metric.
    const double d = system_->EstimatedDepth() * 0.01;
    const double max = system_->RangeLimitsM().max;
    if (d >= 0.0 && d <= max)
        return true;
    if (system_->IsMetric()) {
        return Fail(Format("Maximum depth should be in\nthe range of %5.2f to %5.2f m.", 0.0, max));
    }
    return Fail(Format("Maximum depth should be in\nthe range of %5.2f to %5.2f ft.", 0.0,
                       max * kFeetPerMetre));
}

bool COrvSetupVerifier::MagneticDeclination() {
    const double v = system_->SystemAs<double>(kOrvOtherNode, "MagneticDeclination", 0.0);
    if (v >= -360.0 && v <= 360.0)
        return true;
    return Fail(Format("Magnetic declination should be in\nthe range of %5.2f to %5.2f deg.",
                       -360.0, 360.0));
}

bool COrvSetupVerifier::Salinity() {
    const double v = system_->UserSalinity();
    if (v >= 0.0 && v <= 60.0)
        return true;
    return Fail(Format("Water salinity should be in the range of %.0f to %.0f.", 0.0, 60.0));
}

bool COrvSetupVerifier::TemperatureMode() {
    const int mode = system_->TemperatureMode();
    const int installed = system_->SystemAs<int>(kOrvConfNode, "TemperatureInstalled", 0);
    // Mode 0 needs no sensor, so it is accepted before the sensor is looked at. Mode 1 passes only
    // with one installed. Any other mode is refused, and without a sensor it gets the sensor
    // message because that test comes first.
    if (mode == 0)
        return true;
    if (installed == 0) {
        return Fail(
            "Temperature Mode can only be set to NO for systems without a temperature sensor.");
    }
    if (mode == 1)
        return true;
    return Fail("Temperature Mode must be either USER or MEASURED.");
}

bool COrvSetupVerifier::Temperature() {
    const double v = system_->UserTemperature();
    // The value is compared in degrees Celsius whatever the display units; 23 and 122 in the other
    // message are -5 and 50 converted to Fahrenheit.
    if (v >= -5.0 && v <= 50.0)
        return true;
    if (system_->IsMetric()) {
        return Fail(Format("Water Temperature should be in the range of %5.1f to %5.1f deg C.",
                           -5.0, 50.0));
    }
    return Fail(
        Format("Water Temperature should be in the range of %5.1f to %5.1f deg F.", 23.0, 122.0));
}

bool COrvSetupVerifier::NumberOfCells() {
    const int n = system_->NumberOfCells();
    // The upper bound is the system's own maximum; if that is 0, no count passes.
    const int x = system_->MaxNumberOfCells();
    if (n >= 1 && n <= x)
        return true;
    return Fail(Format("Number of cells should be between %d and %d.", 1, x));
}

bool COrvSetupVerifier::CellSize() {
    const double s = system_->CellSizeInCm();
    const OrvCellSizeLimitsMm limits = system_->CellSizeLimitsMm();
    const double lo = limits.min;
    const double hi = limits.max;
    // The limits are in millimetres, and so is the stored size in pulse-coherent mode; otherwise
    // the size is in centimetres and the limits are scaled by 0.1. Limits of 20 and 500 thus
    // accept 20 to 500 in the first case and 2 to 50 in the second.
    const bool ok =
        system_->IsPulseCoherent() ? (lo <= s && s <= hi) : (lo * 0.1 <= s && s <= hi * 0.1);
    if (ok)
        return true;
    if (system_->IsMetric()) {
        return Fail(Format("Cell size should be in\nthe range of %5.2f to %5.2f m.", lo * 0.001,
                           hi * 0.001));
    }
    return Fail(Format("Cell size should be in\nthe range of %5.2f to %5.2f ft.", lo * 0.00328084,
                       hi * 0.00328084));
}

bool COrvSetupVerifier::BlankingDistance() {
    const double b = system_->BlankingDistanceInCm();
    const OrvBlankingLimitsCm limits = system_->BlankingLimitsCm();
    // Value and limits are both in centimetres in every mode, so no scaling is needed until the
    // message.
    if (limits.min <= b && b <= limits.max)
        return true;
    if (system_->IsMetric()) {
        return Fail(Format("Blanking distance should be in\nthe range of %5.2f to %5.2f m.",
                           limits.min * 0.01, limits.max * 0.01));
    }
    return Fail(Format("Blanking distance should be in\nthe range of %5.2f to %5.2f ft.",
                       limits.min * 0.0328084, limits.max * 0.0328084));
}

bool COrvSetupVerifier::EchoSounderDepth() {
    const double e = system_->SystemAs<double>(kOrvOtherNode, "EchoSounderMountingDepthInCm", 0.0);
    // The mounting depth is held to the blanking distance limits, so whatever moves those limits
    // moves this range as well.
    const OrvBlankingLimitsCm limits = system_->BlankingLimitsCm();
    if (limits.min <= e && e <= limits.max)
        return true;
    if (system_->IsMetric()) {
        return Fail(
            Format("Echo sounder mounting depth should be in\nthe range of %5.2f to %5.2f m.",
                   limits.min * 0.01, limits.max * 0.01));
    }
    return Fail(Format("Echo sounder mounting depth should be in\nthe range of %5.2f to %5.2f ft.",
                       limits.min * 0.0328084, limits.max * 0.0328084));
}

bool COrvSetupVerifier::AbsoluteProfilingRange() {
    const double n = system_->NumberOfCells();
    // The cell size in centimetres: pulse-coherent mode keeps it in millimetres.
    const double r = ((n + 0.5) * system_->CellSizeCm() + system_->BlankingDistanceInCm()) * 0.01;
    const double max = system_->RangeLimitsM().absoluteMax;
    if (r <= max)
        return true;
    const bool metric = system_->IsMetric();
    const double f = metric ? 1.0 : kFeetPerMetre;
    const char* unit = metric ? "m" : "ft";
    return Fail(Format(
        "The profiling parameters significantly exceed the maximum range of this system (%.1f "
        "%s). Please reduce the current range (%.1f %s) by changing the number of cells, cell "
        "size or blanking distance.",
        max * f, unit, r * f, unit));
}

bool COrvSetupVerifier::ProfilingRange() {
    const double n = system_->NumberOfCells();
    const double r = (n * system_->CellSizeCm() + system_->BlankingDistanceInCm()) * 0.01;
    const bool metric = system_->IsMetric();
    const double f = metric ? 1.0 : kFeetPerMetre;
    const char* unit = metric ? "m" : "ft";
    // In pulse-coherent mode the profile must also fit within the lag, which is in centimetres. 20
    // cells of 5 cm after 10 cm of blanking reach 1.10 m, so a lag of 100 refuses them even if the
    // system's range is longer. A setup that passes here still has to meet the range limit below.
    if (system_->IsPulseCoherent() && r > system_->PlagCoh() * 0.01) {
        return Fail(
            Format("The profiling parameters exceed the Profiling Lag. Please reduce the current "
                   "range (%.2f %s) by changing the number of cells, cell size or blanking "
                   "distance.",
                   r * f, unit));
    }
    const double max = system_->RangeLimitsM().max;
    if (r <= max)
        return true;
    return Fail(
        Format("The profiling parameters exceed the maximum range of this system (%.1f %s). "
               "Please reduce the current range (%.1f %s) by changing the number of cells, cell "
               "size or blanking distance.",
               max * f, unit, r * f, unit));
}

bool COrvSetupVerifier::PulseLength() {
    // Whole centimetres, 2 to 100. An absent key reads as 0 and is refused.
    const int v = system_->SystemAs<int>(kOrvOperNode, "PlenCohInCm", 0);
    if (v >= 2 && v <= 100)
        return true;
    if (system_->IsMetric()) {
        return Fail(Format("Pulse Length should be in the range of %5.2f to %5.2f m.", 0.02, 1.00));
    }
    return Fail(Format("Pulse Length should be in the range of %5.2f to %5.2f ft.",
                       0.02 * kFeetPerMetre, kFeetPerMetre));
}

bool COrvSetupVerifier::ProfilingLag() {
    const int code = system_->SystemFreq();
    // These caps, in centimetres, bound the two ends of the accepted lag: neither end can go above
    // its cap, whatever the instrument's blanking and range would give.
    double lcap = 1000.0;
    double ucap = 0.0;  // an unlisted frequency accepts no lag at all
    switch (code) {
        case 0:
            lcap = 15, ucap = 150;
            break;
        case 1:
            // The slant angle is kept in tenths of a degree: 150 is 15 degrees and takes the wider
            // caps.
            if (system_->SlantAngle() * 0.1 < 20.0) {
                lcap = 50, ucap = 500;
            } else {
                lcap = 30, ucap = 300;
            }
            break;
        case 3:
            lcap = 100, ucap = 800;
            break;
        case 5:
            lcap = 50, ucap = 400;
            break;
        default:
            break;
    }
    const double k = OrvFrequencyLimitsOf(code).pcMinCellSizeM;
    // The minimum cell size is in metres, so 500 * k is five such cells in centimetres. For code 0
    // with a minimum blank of 5 cm and an operating range of 2 m, lower is min(5 + 5, 15) = 10 and
    // upper is min(200, 150) = 150.
    const double lower = std::min(system_->MinBlankLengthInCm() + 500.0 * k, lcap);
    const double upper = std::min(100.0 * system_->OperatingRangeInMeters(), ucap);
    const double g = system_->PlagCoh();
    if (lower <= g && g <= upper)
        return true;
    if (system_->IsMetric()) {
        return Fail(Format("User Profiling Lag should be in the range of %5.2f to %5.2f m.",
                           lower * 0.01, upper * 0.01));
    }
    return Fail(Format("User Profiling Lag should be in the range of %5.2f to %5.2f ft.",
                       lower * 0.01 * kFeetPerMetre, upper * 0.01 * kFeetPerMetre));
}

bool COrvSetupVerifier::ResolutionLag() {
    const double q = system_->SystemAs<double>(kOrvOperNode, "ResPlagCoh", 0.0);
    // Zero means that no resolution lag is in use, so it must pass before the bounds, which it
    // could fail.
    if (q == 0.0)
        return true;
    if (q > 0.5 * system_->PlagCoh()) {
        return Fail("Resolution Lag must be less than half the profiling range.");
    }
    const double k = OrvFrequencyLimitsOf(system_->SystemFreq()).pcMinCellSizeM;
    // One smallest cell is added here, against five in ProfilingLag, and there are no frequency
    // caps. For code 1 with a minimum blank of 10 cm, lower is 10 + 2 = 12; with a profiling lag
    // of 100 the test above has already refused anything over 50.
    const double lower = system_->MinBlankLengthInCm() + 100.0 * k;
    const double upper = 100.0 * system_->OperatingRangeInMeters();
    if (lower <= q && q <= upper)
        return true;
    if (system_->IsMetric()) {
        return Fail(Format("Resolution Lag should be in the range of %5.2f to %5.2f m.",
                           lower * 0.01, upper * 0.01));
    }
    return Fail(Format("Resolution Lag should be in the range of %5.2f to %5.2f ft.",
                       lower * 0.01 * kFeetPerMetre, upper * 0.01 * kFeetPerMetre));
}

bool COrvSetupVerifier::Ambiguity() {
    const auto oper = [this](std::string_view key) {
        return system_->SystemAs<double>(kOrvOperNode, key, 0.0);
    };
    const double q = oper("ResPlagCoh");
    // Without a resolution lag there is nothing to fit into, so any blanking and cell size pass.
    // With a lag of 30, a blanking of 20 and a cell of 15 add up to 35 and are refused.
    if (q != 0.0 && oper("ResBlankLenCoh") + oper("ResCellSize") > q) {
        return Fail(
            "Ambiguity Cell range (Blanking + Cell Size) must be less than the Resolution "
            "Profiling Lag.");
    }
    return true;
}

bool COrvSetupVerifier::BurstMode() {
    const int mode = system_->SystemAs<int>(kOrvSetupNode, "BurstMode", 0);
    if (mode == 0 || mode == 1)
        return true;
    return Fail("Burst Mode must be set to either Enabled or Disabled.");
}

bool COrvSetupVerifier::BurstInterval() {
    // Burst values left over from an earlier setup are not judged unless burst mode is exactly 1;
    // ProfilesPerBurst does the same.
    if (system_->SystemAs<int>(kOrvSetupNode, "BurstMode", 0) != 1)
        return true;
    const int interval = system_->SystemAs<int>(kOrvSetupNode, "BurstInterval", 0);
    if (interval < 0 || interval > 43200) {
        return Fail(Format("Burst Interval should be in the range of %d to %d.", 0, 43200));
    }
    const double p = system_->ProfilingInterval();
    // The burst's duration in seconds: the profiling interval is in tenths in pulse-coherent mode
    // and is scaled first. An interval of 100 with 30 profiles lasts 300 s there and 3000 s
    // otherwise, so a burst interval of 300 passes only in the first case.
    const double burst = (system_->IsPulseCoherent() ? p * 0.1 : p) * system_->ProfilesPerBurst();
    if (interval < burst) {
        return Fail(Format(
            "Burst Interval must be greater than %.1f seconds (Profiles Per Burst x Profiling "
            "Interval).",
            burst));
    }
    return true;
}

bool COrvSetupVerifier::ProfilesPerBurst() {
    if (system_->SystemAs<int>(kOrvSetupNode, "BurstMode", 0) != 1)
        return true;
    const int n = system_->ProfilesPerBurst();
    if (n >= 1 && n <= 5000)
        return true;
    return Fail(Format("Profiles Per Burst should be in the range of %d to %d.", 1, 5000));
}

bool COrvSetupVerifier::Recorder() {
    // A configuration without this key counts as having no recorder.
    if (system_->SystemAs<int>(kOrvConfNode, "RecorderInstalled", 0) != 0)
        return true;
    return Fail("A recorder must be installed on the system.");
}

bool COrvSetupVerifier::PulseCoherent() {
    if (system_->IsPulseCoherent())
        return true;
    return Fail("Pulse Coherent mode is not available for this system.");
}

bool COrvSetupVerifier::MaxHorizVelocity() {
    // The velocity matters only in pulse-coherent mode. There an absent key reads as 0, which is
    // below the minimum and refused.
    if (!system_->IsPulseCoherent())
        return true;
    const double v = system_->SystemAs<double>(kOrvOtherNode, "MaxHorizVelocity", 0.0);
    if (v >= 0.1 && v <= 6.0)
        return true;
    if (system_->IsMetric()) {
        return Fail(Format(
            "Maximum horizontal velocity should\nbe in he range of %5.2f to %5.2f m/s.", 0.1, 6.0));
    }
    // The bounds are 0.1 and 6 m/s in feet per second; the comparison itself is made in metres per
    // second.
    return Fail(Format("Maximum horizontal velocity should\nbe in he range of %5.2f to %5.2f ft/s.",
                       0.328084, 19.68504));
}

}  // namespace tarvik
