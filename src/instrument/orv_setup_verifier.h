#pragma once
// Checks one setup parameter at a time against the limits of the connected instrument, reading
// every value from the trees of COrvSystem; a dialog stores the edited value first, then asks
// about it by name. A failure leaves the message the settings dialogs show.
#include <string>
#include <string_view>

#include "instrument/orv_system.h"

namespace tarvik {

class COrvSetupVerifier {
  public:
    COrvSetupVerifier() = default;
    explicit COrvSetupVerifier(const COrvSystem& system) : system_(&system) {}

    void SetSystem(const COrvSystem& system) { system_ = &system; }

    // True when the named parameter is acceptable (or has no rule). The message is emptied
    // first and receives the verifier's message only on failure. Names match exactly.
    bool Verify(std::string_view name, std::string& message);

    // The current message: "Parameter not found." after a pass, the failure text otherwise.
    const std::string& Message() const { return message_; }

  private:
    bool Dispatch(std::string_view name);
    bool Fail(std::string text);

    bool FileName();
    bool CommentLine(std::string_view key, std::string_view ordinal);
    bool AveragingInterval();
    bool ProfilingInterval();
    bool MountingDepth();
    bool MaximumDepth();
    bool MagneticDeclination();
    bool Salinity();
    bool TemperatureMode();
    bool Temperature();
    bool NumberOfCells();
    bool CellSize();
    bool BlankingDistance();
    bool EchoSounderDepth();
    bool AbsoluteProfilingRange();
    bool ProfilingRange();
    bool PulseLength();
    bool ProfilingLag();
    bool ResolutionLag();
    bool Ambiguity();
    bool BurstMode();
    bool BurstInterval();
    bool ProfilesPerBurst();
    bool Recorder();
    bool PulseCoherent();
    bool MaxHorizVelocity();

    const COrvSystem* system_ = nullptr;
    std::string message_;
};

}  // namespace tarvik
