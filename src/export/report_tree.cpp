#include "export/report_tree.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "components/collection_nodes.h"
#include "components/dates.h"
#include "components/text_format.h"
#include "components/units.h"
#include "export/orv_exporter_values.h"
#include "export/report_language.h"
#include "export/station_values.h"
#include "processing/processing_settings_reader.h"

namespace tarvik {

namespace {

// Gives hours and minutes only, and an empty text when the number does not convert to a date.
std::string StationTime(double automationDate) {
    const auto t = FromAutomationDate(automationDate);
    return t ? Format("%02d:%02d", t->hour, t->minute) : std::string();
}

void FillUser(Collection& user, const ExportSettings& s) {
    user.SetItem("SiteName", Variant(s.siteName));
    user.SetItem("SiteNumber", Variant(s.siteNumber));
    user.SetItem("SiteLocation", Variant(s.siteLocation));
    // Narrowed to 16 bits, so the number keeps its value only up to 32767.
    user.SetItem("MeasurementNumber", Variant(static_cast<std::int16_t>(s.measurementNumber)));
    user.SetItem("Party", Variant(s.party));
    user.SetItem("BoatUsed", Variant(s.boat));
    user.SetItem("Weather", Variant(s.weather));
    user.SetItem("Comments", Variant(s.siteComments));
}

// One node per finding, in order; locations in display units, messages as the checks wrote them.
void FillChecks(Collection& checks, const std::vector<QualityFinding>& findings, double length) {
    for (const QualityFinding& f : findings) {
        auto c = Collection::Create();
        checks.AddNode(c, "");
        c->SetItem("Station", Variant(f.station ? Format("%d", *f.station + 1) : std::string()));
        c->SetItem("Location",
                   Variant(f.location ? Fixed(*f.location * length, 2) : std::string()));
        c->SetItem("Code", Variant(f.code));
        c->SetItem("Level", Variant(std::string(QualityLevelName(f.level))));
        c->SetItem("Message", Variant(f.message));
        c->SetItem("Value", Variant(f.value));
        c->SetItem("Limit", Variant(f.limit));
        if (f.profile)
            c->SetItem("Profile", Variant(Format("%d", *f.profile + 1)));
    }
}

// The mean of the temperatures the instrument recorded with the samples; none without any.
std::optional<double> MeanSampleTemperature(const COrvProcessedData& data) {
    const DoubleArray* t = data.Profiles().Column("Temperature");
    if (t == nullptr)
        return std::nullopt;
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < t->Count(); ++i) {
        if (t->IsValid(i)) {
            sum += t->Value(i);
            ++count;
        }
    }
    return count > 0 ? std::optional<double>(sum / static_cast<double>(count)) : std::nullopt;
}

const char* DiscardRuleText(int type) {
    switch (type) {
        case 0:
            return "Cells";
        case 1:
            return "Percent";
        default:
            return "None";
    }
}

// The settings of the processing pass that produced the numbers.
void FillProcessing(Collection& node, const ProcessingParams& p) {
    const ExtrapolationSettings& x = p.extrapolation;
    node.SetItem("SnrThreshold", Variant(Fixed(p.snrThreshold, 1)));
    node.SetItem("VelocityReference", Variant(std::string(p.velocityReference == 1 ? "Bottom-Track"
                                                          : p.velocityReference == 2 ? "GPS"
                                                                                     : "System")));
    node.SetItem("TopMethod", Variant(std::string(x.topFitType == 0 ? "Constant" : "Power")));
    node.SetItem("TopExponent", Variant(Fixed(x.topExponent, 4)));
    // The bottom follows the top unless the two are set independently.
    const bool same = x.sameTopBottom == 0;
    const int bottomFit = same ? x.topFitType : x.bottomFitType;
    node.SetItem("BottomMethod", Variant(std::string(bottomFit == 0 ? "Constant" : "Power")));
    node.SetItem("BottomExponent", Variant(Fixed(same ? x.topExponent : x.bottomExponent, 4)));
    node.SetItem("DiscardRule", Variant(std::string(DiscardRuleText(x.discardType))));
    node.SetItem("DiscardCells", Variant(Format("%d", static_cast<int>(x.discardCells))));
    node.SetItem("DiscardPercent", Variant(Fixed(x.discardPercent, 1)));
    node.SetItem(
        "SalinityCorrection",
        Variant(p.salinityCorrectionMode != 0 ? Fixed(p.correctedSalinity, 1) : std::string()));
    node.SetItem("TemperatureCorrection",
                 Variant(p.temperatureCorrectionMode != 0 ? Fixed(p.correctedTemperature, 1)
                                                          : std::string()));
}

}  // namespace

std::string MeasurementRatingText(int quality) {
    switch (quality) {
        case 1:
            return "Poor";
        case 2:
            return "Fair";
        case 3:
            return "Good";
        case 4:
            return "Excellent";
        default:
            return {};
    }
}

void BuildReportTree(const COrvProcessedData& data, Collection& root,
                     const ReportContext& context) {
    const ExportSettings s = ReadExportSettings(*data.SettingsTree(), *data.SystemTree());
    const UnitFactors u = UnitFactorsFor(s.unitSystem);
    const bool english = !IsMetricUnitSystem(s.unitSystem);
    const ExportStations st(data);
    const int n = st.Count();

    const std::string language =
        context.reportSettings ? context.reportSettings->Read<std::string>("Language", "English")
                               : std::string("English");
    const std::filesystem::path languageFile =
        ReportLanguageFile({context.languageFolder, context.installedLanguageFolder}, language);
    root.CreateNode("Settings")->SetItem("LanguagePath", Variant(languageFile.string()));
    FillUser(*root.CreateNode("User"), s);

    auto d = root.CreateNode("Data");
    d->SetItem("FileName", Variant(context.fileName));
    d->SetItem("RatingDischarge", Variant(s.ratedDischargeInM3 * u.discharge));
    d->SetItem("NumberOfCells", Variant(static_cast<std::int16_t>(s.numberOfCells)));
    d->SetItem("CellSize", Variant(Fixed(s.cellSizeInCm * 0.01 * u.length, 2)));
    d->SetItem("BlankingDistance", Variant(Fixed(s.blankingDistanceInCm * 0.01 * u.length, 2)));
    d->SetItem("AveragingInterval", Variant(static_cast<double>(s.averagingInterval)));
    d->SetItem("ProfilesPerBurst", Variant(s.profilesPerBurst));
    d->SetItem("Azimuth", Variant(s.azimuth));
    d->SetItem("MagneticDeclination", Variant(s.magneticDeclination));
    d->SetItem("Salinity", Variant(s.salinity));
    d->SetItem("NumberOfCells", Variant(static_cast<std::int16_t>(s.numberOfCells)));
    const StationValues v = ReadStationValues(st, ExportUnit::Display);
    if (n > 0) {
        d->SetItem("GageHeightStart", Variant(v.gauge[0]));
        d->SetItem("GageHeightEnd", Variant(v.gauge[static_cast<std::size_t>(n - 1)]));
        d->SetItem(
            "GageHeightMean",
            Variant(Fixed((v.gauge[0] + v.gauge[static_cast<std::size_t>(n - 1)]) / 2.0, 3)));
    }
    d->SetItem("MeasurementMode", Variant(s.MeasurementMode()));
    d->SetItem("SerialNumber", Variant(s.serialNumber));
    d->SetItem("SystemFrequency", Variant(SummaryFrequencyText(s.systemFreq)));
    d->SetItem("FirmwareVersion", Variant(s.softwareVersion * 0.1));
    d->SetItem("CorrantisVersion", Variant(kReportProgramVersion));
    d->SetItem("StartDate", Variant(FormatPackedDate(PackedDateOfRow(data, 1))));
    d->SetItem("StartTime", Variant(FormatPackedTime(EarliestPackedTime(data))));
    d->SetItem("EndTime", Variant(FormatPackedTime(LatestPackedTime(data))));
    d->SetItem("UnitDistance", Variant(english ? "ft" : "m"));
    d->SetItem("UnitVelocity", Variant(english ? "ft/s" : "m/s"));
    d->SetItem("UnitArea", Variant(english ? "ft2" : "m2"));
    d->SetItem("UnitDischarge", Variant(english ? "ft3/s" : "m3/s"));
    d->SetItem("FootNote",
               Variant(std::string("Note: Units for the above parameters are:") +
                       (english ? " Distance (ft), Velocity (ft/s), Area (ft2), Discharge (cfs)"
                                : " Distance (m), Velocity (m/s), Area (m2), Discharge (cms)")));
    const CollectionPtr site = ChildNode(*data.SettingsTree(), "SiteInformation");
    const int rating = site ? site->Read<int>("MeasurementQuality", 0) : 0;
    d->SetItem("MeasurementQuality", Variant(static_cast<std::int16_t>(rating)));
    d->SetItem("MeasurementRating", Variant(MeasurementRatingText(rating)));
    const ProcessingParams params = ReadProcessingParams(*data.SystemTree(), *data.SettingsTree());
    // Measured, the temperature is the instrument's over the samples; entered, the operator's.
    const std::optional<double> measured =
        params.temperatureMode != 0 ? MeanSampleTemperature(data) : std::nullopt;
    d->SetItem("TemperatureMode",
               Variant(std::string(params.temperatureMode != 0 ? "Measured" : "Entered")));
    d->SetItem("WaterTemperature", Variant(Fixed(measured.value_or(params.userTemperature), 1)));
    auto quality = d->CreateNode("Quality");
    const CField* percent = FindExportField(data, station_column::kShare);
    const Collection* levels = percent ? percent->Settings().get() : nullptr;
    quality->SetItem("DischargeThresholdWarning",
                     Variant(levels ? levels->Read<double>("WarningLevel", 1.0) : 1.0));
    quality->SetItem("DischargeThresholdAlert",
                     Variant(levels ? levels->Read<double>("AlertLevel", 10.0) : 10.0));
    FillChecks(*quality->CreateNode("Checks"), context.findings, u.length);

    const bool hasRating = s.ratedDischargeInM3 > 0.0;
    auto records = root.CreateNode("Records");
    const StationSeries transducer = st.Column("SensorDepth", ExportUnit::Display);
    bool icePresent = false;
    double widthSum = 0.0;
    double depthWidthSum = 0.0;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::optional<double> width = v.Width(k);
        if (v.WidthCounts(k)) {
            widthSum += *width;
            if (v.depth.valid[k])
                depthWidthSum += *width * v.depth[k];
        }
        const bool ice = v.surface.valid[k] && v.surface[k] > 0.5;
        icePresent = icePresent || ice;
        std::optional<double> effective = v.depth.At(k);
        const double iceBottom = v.iceDepth.At(k).value_or(0.0);
        const double slushBottom = v.slushDepth.At(k).value_or(0.0);
        // Ice resting on a shallow bank leaves no water below it, not a negative depth.
        if (effective && ice && (iceBottom > 0.0 || slushBottom > 0.0))
            *effective = std::max(0.0, *effective - std::max(iceBottom, slushBottom));

        auto r = Collection::Create();
        records->AddNode(r, "");
        r->SetItem(
            "Duration",
            Variant(Fixed(static_cast<double>(st.DurationSeconds(i, s.averagingInterval)), 0)));
        r->SetItem("Width", Variant(FixedOrEmpty(width, 2)));
        if (st.IsEdge(i))
            r->SetItem("EdgeInfo", Variant(EdgeName(i, n, true, s.startEdge)));
        r->SetItem("MeanPrfDirection", Variant(FixedOrEmpty(v.direction.At(k), 1)));
        r->SetItem("ProfileTime",
                   Variant(v.time.missing[k] ? std::string() : StationTime(v.time[k])));
        r->SetItem("ProfileLocation", Variant(FixedOrEmpty(v.location.At(k), 2)));
        r->SetItem("WaterDepth", Variant(FixedOrEmpty(v.depth.At(k), 3)));
        r->SetItem("IceThickness", Variant(FixedOrEmpty(v.iceThickness.At(k), 3)));
        r->SetItem("IceDepth", Variant(FixedOrEmpty(v.iceDepth.At(k), 3)));
        r->SetItem("VelCorrFactor", Variant(FixedOrEmpty(v.factor.At(k), 2)));
        r->SetItem("CorrMeanSpeed", Variant(FixedOrEmpty(v.speed.At(k), 3)));
        r->SetItem("Area", Variant(FixedOrEmpty(v.area.At(k), 3)));
        r->SetItem("DischargeTotal", Variant(FixedOrEmpty(v.discharge.At(k), 4)));
        // A share of no rated discharge is none: "-", as the summary export prints a station
        // value it does not have (processing keeps 0 there with its mask cleared).
        r->SetItem("PercentDischarge",
                   Variant(hasRating ? FixedOrEmpty(v.share.At(k), 1) : std::string("-")));
        r->SetItem("EffectiveDepth", Variant(FixedOrEmpty(effective, 2)));
        r->SetItem("TransducerDepth", Variant(FixedOrEmpty(transducer.At(k), 3)));
        r->SetItem("SlushDepth", Variant(FixedOrEmpty(v.slushDepth.At(k), 3)));
    }
    d->SetItem("IcePresent", Variant(std::int32_t{icePresent ? 1 : 0}));

    const double areaSum = v.area.Sum();
    const double dischargeSum = v.discharge.Sum();
    auto totals = root.CreateNode("Statistics")->CreateNode("Totals");
    totals->SetItem("Width", Variant(Fixed(widthSum, 2)));
    totals->SetItem("Area", Variant(Fixed(areaSum, 2)));
    totals->SetItem("DischargeTotal", Variant(Fixed(dischargeSum, 2)));
    const bool flowing = areaSum > 0.0;
    totals->SetItem("WaterDepth",
                    Variant(Fixed(flowing && widthSum != 0.0 ? depthWidthSum / widthSum : 0.0, 2)));
    totals->SetItem("CorrMeanSpeed", Variant(Fixed(flowing ? dischargeSum / areaSum : 0.0, 2)));
    // The measured discharge against the rated one, none without a rating.
    const double rated = s.ratedDischargeInM3 * u.discharge;
    const std::optional<double> difference =
        rated > 0.0 ? std::optional<double>((dischargeSum - rated) / rated * 100.0) : std::nullopt;
    totals->SetItem("PercentDifference", Variant(FixedOrEmpty(difference, 1)));

    // The same totals unrounded, so a small stream's discharge is not shown as 0.00, and the
    // discharge of the measured middle and of the extrapolated top and bottom layers.
    auto precise = root.At("Statistics")->CreateNode("Precise");
    precise->SetItem("Width", Variant(widthSum));
    precise->SetItem("Area", Variant(areaSum));
    precise->SetItem("WaterDepth",
                     Variant(flowing && widthSum != 0.0 ? depthWidthSum / widthSum : 0.0));
    precise->SetItem("CorrMeanSpeed", Variant(flowing ? dischargeSum / areaSum : 0.0));
    precise->SetItem("DischargeTotal", Variant(dischargeSum));
    precise->SetItem("DischargeTop",
                     Variant(st.Column(station_column::kDischargeTop, ExportUnit::Display).Sum()));
    precise->SetItem(
        "DischargeMiddle",
        Variant(st.Column(station_column::kDischargeMiddle, ExportUnit::Display).Sum()));
    precise->SetItem(
        "DischargeBottom",
        Variant(st.Column(station_column::kDischargeBottom, ExportUnit::Display).Sum()));
    if (difference)
        precise->SetItem("PercentDifference", Variant(*difference));

    auto uncertainty = root.CreateNode("Uncertainty");
    if (context.computeUncertainty)
        context.computeUncertainty(*uncertainty);
    FillProcessing(*root.CreateNode("Processing"), params);
}

}  // namespace tarvik
