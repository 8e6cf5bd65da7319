#pragma once
// Turns the instrument's configuration structures into named values of COrvSystem's "System"
// tree and back. "CONF" goes to node "Conf", "OPER" to "Oper", "USER" to "Setup" (and
// "Options"); "OPER" and "USER" are built back from the tree before a setup is written.
//
// The "OPER" and "USER" layouts depend on the firmware version and hardware structure type
// carried by "CONF", so those conversions take the "CONF" record. A buffer shorter than its
// structure is refused (false) and nothing is read from it; longer buffers are read only up to
// the structure's size.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "instrument/orv_structures.h"
#include "instrument/orv_system.h"

namespace tarvik {

// The "CONF" structure as bytes, with the two fields that steer the other conversions.
struct OrvConfRecord {
    std::array<std::uint8_t, kOrvConfSize> bytes{};

    std::uint8_t ConfigType() const { return bytes[kOrvConfigTypeOffset]; }
    std::uint8_t SoftwareVersion() const { return bytes[kOrvConfSoftwareVersionOffset]; }
};

class COrvSystemConverter {
  public:
    explicit COrvSystemConverter(COrvSystem& system) : system_(system) {}

    // "CONF" (96 bytes) into node "Conf", with SystemFreq; the record is kept (ConfRecord).
    bool ReadConf(std::span<const std::uint8_t> bytes);
    // "OPER" (64 bytes) into node "Oper".
    bool ReadOper(std::span<const std::uint8_t> bytes, const OrvConfRecord& conf);
    // "USER" (256 bytes) into nodes "Setup" and "Options".
    bool ReadUser(std::span<const std::uint8_t> bytes, const OrvConfRecord& conf);

    // The "CONF" record built from node "Conf" (kept as ConfRecord as well).
    bool BuildConf(OrvConfRecord& out);
    // "OPER" from node "Oper": exactly 64 bytes.
    bool BuildOper(const OrvConfRecord& conf, std::vector<std::uint8_t>& out) const;
    // "USER" from nodes "Setup", "Options" and "Other": exactly 256 bytes.
    bool BuildUser(const OrvConfRecord& conf, std::vector<std::uint8_t>& out) const;

    // The record of the last ReadConf or BuildConf (all zero before either).
    const OrvConfRecord& ConfRecord() const { return conf_; }

    // Whether "USER" carries its tail, when read and when built (the two rules differ).
    static bool UserTailRead(const OrvConfRecord& conf, std::uint8_t userConfigType);
    static bool UserTailBuilt(const OrvConfRecord& conf, std::uint8_t userConfigType);

  private:
    COrvSystem& system_;
    OrvConfRecord conf_;
};

}  // namespace tarvik
