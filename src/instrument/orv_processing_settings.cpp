/*
 * Copies the extrapolation node of a settings tree into one plain record, key by key. A missing
 * node returns the untouched defaults.
 */
#include "instrument/orv_processing_settings.h"

#include "components/collection_nodes.h"

namespace tarvik {

ExtrapolationSettings ReadExtrapolationSettings(const Collection& settings) {
    ExtrapolationSettings s;
    const Collection* node = NodeAtPath(settings, kExtrapolationNode);
    if (!node)
        return s;
    const auto u8 = [node](std::string_view key, std::uint8_t def) {
        return node->Read<std::uint8_t>(key, def);
    };
    const auto real = [node](std::string_view key, double def) {
        return node->Read<double>(key, def);
    };
    // Each member is passed as its own default, so the struct stays the single place where
    // defaults are kept: without "TopExponent" the value remains 1/6. No range is checked here, so
    // code that uses the record must cope with an unlisted choice index.
    s.sameTopBottom = u8("SameTopBottom", s.sameTopBottom);
    s.topFitType = u8("TopFitType", s.topFitType);
    s.bottomFitType = u8("BottomFitType", s.bottomFitType);
    s.topEntireProfile = u8("TopEntireProfile", s.topEntireProfile);
    s.bottEntireProfile = u8("BottEntireProfile", s.bottEntireProfile);
    s.topExponent = real("TopExponent", s.topExponent);
    s.bottomExponent = real("BottomExponent", s.bottomExponent);
    s.numBottomCells = u8("NumBottomCells", s.numBottomCells);
    s.numTopCells = u8("NumTopCells", s.numTopCells);
    s.discardType = u8("DiscardType", s.discardType);
    s.discardCells = u8("DiscardCells", s.discardCells);
    s.discardPercent = real("DiscardPercent", s.discardPercent);
    s.useShallowWater = u8("UseShallowWater", s.useShallowWater);
    return s;
}

}  // namespace tarvik
