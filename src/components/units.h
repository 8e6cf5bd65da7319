#pragma once
// The unit catalogue: units by name, each with its metric and English counterpart and the
// linear conversion from its quantity's metric unit. Values are always stored in the metric
// unit; the other units serve display and export.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class Unit {
  public:
    Unit(std::string name, std::string metric, std::string english, double scale, double offset)
        : name_(std::move(name)),
          metric_(std::move(metric)),
          english_(std::move(english)),
          scale_(scale),
          offset_(offset) {}

    const std::string& Name() const { return name_; }
    // Names of the counterparts; empty when the unit has none in that system.
    const std::string& MetricName() const { return metric_; }
    const std::string& EnglishName() const { return english_; }
    // value in this unit = metric value x scale + offset
    double Scale() const { return scale_; }
    double Offset() const { return offset_; }
    double FromMetric(double metric) const { return metric * scale_ + offset_; }
    double ToMetric(double value) const { return (value - offset_) / scale_; }

  private:
    std::string name_;
    std::string metric_;
    std::string english_;
    double scale_;
    double offset_;
};

inline constexpr double kFeetPerMetre = 3.28084;

// A stored unit system: 0 is English (feet, cfs, degrees Fahrenheit); 1, and any other value a
// damaged or hand-edited settings file may hold, is metric, the default. Every reader of the
// setting asks here, so panels, fields, exports and findings never disagree.
inline bool IsMetricUnitSystem(int unitSystem) {
    return unitSystem != 0;
}

class UnitCatalogue {
  public:
    // Holds the units the field vocabulary uses, with their English counterparts.
    UnitCatalogue();

    // The unit of that name (exact match), or nullptr.
    const Unit* Find(std::string_view name) const;
    // The unit of that name; a name not yet known gets a unit of its own without counterparts.
    const Unit& Lookup(std::string_view name);
    // The counterpart in the metric (metric true) or English system, nullptr when none.
    const Unit* Counterpart(const Unit& unit, bool metric) const;
    // A value expressed in `from` converted to `to`; both must measure the same quantity.
    static double Convert(double value, const Unit& from, const Unit& to) {
        return to.FromMetric(from.ToMetric(value));
    }

  private:
    void Add(std::string name, std::string metric, std::string english, double scale = 1.0,
             double offset = 0.0);
    // Stable addresses: fields keep pointers to their units.
    std::vector<std::unique_ptr<Unit>> units_;
};

}  // namespace tarvik
