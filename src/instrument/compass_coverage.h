#pragma once
// What a compass check has seen of two full turns: the 10-degree sectors each turn passed
// through, how far the instrument has turned, and how steady the readings were about the turn.
#include <array>
#include <optional>

namespace tarvik {

class CompassCoverage {
  public:
    static constexpr int kSectors = 36;      // of 10 degrees, the first from 0 to 10
    static constexpr int kTurns = 2;         // each sector is to be passed in both turns
    static constexpr double kMaxSpread = 2;  // degrees: steadier readings than this pass

    void Add(double heading_degrees);

    int Count() const { return count_; }
    // How many turns passed through the sector (0 to kTurns).
    int Covered(int sector) const { return covered_[static_cast<std::size_t>(sector)]; }
    int SectorsCovered() const;  // by every turn
    bool Complete() const { return SectorsCovered() == kSectors; }
    // Degrees turned, either way, from the first reading (0 before two readings).
    double Turned() const;
    std::optional<double> Last() const { return last_; }
    // The scatter of the readings about a steady turn, degrees: the root mean square of the
    // second differences of the readings over the square root of 6 (a turn at a steady or
    // slowly changing rate leaves them at 0; white noise of deviation s gives s). None before
    // three readings.
    std::optional<double> Spread() const;

  private:
    int count_ = 0;
    std::optional<double> last_;
    double unwrapped_ = 0.0;  // degrees turned from the first reading, signed
    std::optional<double> last_step_;
    double second_squares_ = 0.0;
    int seconds_ = 0;
    std::array<int, kSectors> covered_{};
    std::array<unsigned, kSectors> turns_seen_{};  // bit t: seen in turn t (to 31)
};

}  // namespace tarvik
