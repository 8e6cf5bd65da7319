/*
 * Looks up measuring units by name, finds a unit's partner in the other system and converts values
 * between the two. Units are compared by address here, so a repeated lookup has to return the same
 * object.
 */
#include "components/units.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(UnitCatalogue, EveryVocabularyUnitExistsUnderItsName) {
    const UnitCatalogue units;
    // The empty name is a unit too, distinct from an unknown name, which Find answers with null.
    for (const char* name : {"", "m", "m2", "m/s", "cms", "C", "deg", "counts", "%", "volts",
                             "dbar", "dB", "s", "ft", "ft2", "ft/s", "cfs", "F"}) {
        SCOPED_TRACE(name);
        const Unit* u = units.Find(name);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->Name(), name);
    }
}

TEST(UnitCatalogue, CounterpartsAndConversions) {
    const UnitCatalogue units;
    struct Case {
        const char* metric;
        const char* english;
        double metricValue;
        double englishValue;
    };
    const double ft = 3.28084;
    // The temperature rows check the offset as well as the factor: 100 * 1.8 + 32 = 212, and -40
    // is the same on both scales.
    const Case cases[] = {
        {"m", "ft", 2.0, 2.0 * ft},     {"m2", "ft2", 2.0, 2.0 * ft * ft},
        {"m/s", "ft/s", 0.5, 0.5 * ft}, {"cms", "cfs", 10.0, 10.0 * ft * ft * ft},
        {"C", "F", 100.0, 212.0},       {"C", "F", -40.0, -40.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        const Unit& m = *units.Find(c.metric);
        const Unit* e = units.Counterpart(m, false);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Name(), c.english);
        EXPECT_EQ(units.Counterpart(*e, true), &m);
        EXPECT_NEAR(UnitCatalogue::Convert(c.metricValue, m, *e), c.englishValue, 1e-9);
        EXPECT_NEAR(UnitCatalogue::Convert(c.englishValue, *e, m), c.metricValue, 1e-9);
    }
    // Same in both systems.
    const Unit& deg = *units.Find("deg");
    EXPECT_EQ(units.Counterpart(deg, false), &deg);
    // The nameless unit has no counterpart, unlike deg, which is its own.
    EXPECT_EQ(units.Counterpart(*units.Find(""), false), nullptr);
}

TEST(UnitCatalogue, LookupCreatesAnUnknownNameOnce) {
    UnitCatalogue units;
    EXPECT_EQ(units.Find("furlong"), nullptr);
    const Unit& u = units.Lookup("furlong");
    EXPECT_EQ(u.Name(), "furlong");
    EXPECT_EQ(&units.Lookup("furlong"), &u);
    EXPECT_EQ(units.Counterpart(u, true), nullptr);
    EXPECT_EQ(&units.Lookup("m"), units.Find("m"));
}

}  // namespace
}  // namespace tarvik
