/*
 * Fills the table of known units and answers name searches over it. An entry holds its metric and
 * English counterparts as names, so reaching one takes a second search through the same table.
 * Searches run front to back and compare whole names, case included.
 */
#include "components/units.h"

namespace tarvik {

UnitCatalogue::UnitCatalogue() {
    constexpr double ft = kFeetPerMetre;
    Add("", "", "");
    Add("m", "m", "ft");
    Add("ft", "m", "ft", ft);
    Add("m2", "m2", "ft2");
    Add("ft2", "m2", "ft2", ft * ft);
    Add("m/s", "m/s", "ft/s");
    Add("ft/s", "m/s", "ft/s", ft);
    Add("cms", "cms", "cfs");
    // Cubic feet need the length factor three times: 1 cms is about 35.31 cfs.
    Add("cfs", "cms", "cfs", ft * ft * ft);
    Add("C", "C", "F");
    // Scale applies before offset, so 20 C gives 20 x 1.8 + 32 = 68 F.
    Add("F", "C", "F", 1.8, 32.0);
    Add("cm", "cm", "in");
    Add("in", "cm", "in", 1.0 / 2.54);
    // Quantities that read the same in both systems.
    for (const char* same : {"deg", "counts", "%", "volts", "dbar", "dB", "s"})
        Add(same, same, same);
}

void UnitCatalogue::Add(std::string name, std::string metric, std::string english, double scale,
                        double offset) {
    units_.push_back(std::make_unique<Unit>(std::move(name), std::move(metric), std::move(english),
                                            scale, offset));
}

const Unit* UnitCatalogue::Find(std::string_view name) const {
    for (const auto& u : units_) {
        if (u->Name() == name)
            return u.get();
    }
    return nullptr;
}

const Unit& UnitCatalogue::Lookup(std::string_view name) {
    if (const Unit* u = Find(name))
        return *u;
    // Growing the vector moves only the owning pointers, so references handed out earlier stay
    // valid.
    Add(std::string(name), "", "");
    return *units_.back();
}

const Unit* UnitCatalogue::Counterpart(const Unit& unit, bool metric) const {
    const std::string& other = metric ? unit.MetricName() : unit.EnglishName();
    if (other.empty())
        return nullptr;
    return Find(other);
}

}  // namespace tarvik
