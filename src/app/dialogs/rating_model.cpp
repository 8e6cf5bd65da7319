#include "app/dialogs/rating_model.h"

#include <algorithm>
#include <utility>

#include "app/dialogs/dialog_context.h"
#include "app/user_interface.h"
#include "components/units.h"
#include "fields/column_range.h"

namespace tarvik {
namespace {

FieldDefinition RatingField(const char* name, const char* title, std::uint16_t unitCode,
                            const char* storage, const char* display, int precision) {
    FieldDefinition def;
    def.name = name;
    def.title = title;
    def.unitCode = unitCode;
    def.storageUnit = storage;
    def.displayUnit = display;
    def.precision = precision;
    def.visible = true;
    return def;
}

void FixScale(CField& field, const DoubleArray& column) {
    const std::optional<double> lo = column.Minimum();
    const std::optional<double> hi = column.Maximum();
    if (!lo || !hi)
        return;
    double minimum = UnitCatalogue::Convert(*lo, field.StorageUnit(), field.DisplayUnit());
    double maximum = UnitCatalogue::Convert(*hi, field.StorageUnit(), field.DisplayUnit());
    const double step = NiceStep(maximum - minimum);
    if (!(maximum > minimum)) {
        // A single row (or one value throughout) would give the axis no width.
        minimum -= step;
        maximum += step;
    }
    Collection& s = *field.Settings();
    s.SetItem("ScaleManualMin", Variant(minimum));
    s.SetItem("ScaleManualMax", Variant(maximum));
    s.SetItem("ScaleManualStep", Variant(step));
    s.SetItem("AutoScale", Variant(std::uint8_t{0}));
}

}  // namespace

void ShowRatingTable(RatingCurve& curve, const RatingTable& table, int unitSystem) {
    const std::size_t rows = std::min(table.stage.size(), table.discharge.size());
    COrvProcessedData& data = curve.data;
    data.Reset();
    data.AddField(TableKind::Profile, RatingField(kRatingStageField, "Stage", 1, "m", "ft", 1),
                  rows);
    data.AddField(TableKind::Profile,
                  RatingField(kRatingDischargeField, "Total Discharge", 17, "cms", "cfs", 2), rows);
    if (CField* stage = data.ProfileFields().Find(kRatingStageField)) {
        stage->Settings()->SetItem("LineSmoothing", Variant(std::uint8_t{0}));
        stage->Settings()->SetItem("PenWidth", Variant(std::uint8_t{3}));
    }
    data.Profiles().SetRows(rows);
    DoubleArray* stage = data.ProfileColumn(kRatingStageField);
    DoubleArray* discharge = data.ProfileColumn(kRatingDischargeField);
    if (stage && discharge) {
        for (std::size_t i = 0; i < rows; ++i) {
            stage->Set(i, table.stage[i]);
            discharge->Set(i, table.discharge[i]);
        }
    }
    curve.rows = static_cast<int>(rows);
    curve.station = table.station;
    ScaleRatingCurve(curve, unitSystem);
}

void ScaleRatingCurve(RatingCurve& curve, int unitSystem) {
    COrvProcessedData& data = curve.data;
    data.SetUnitSystem(IsMetricUnitSystem(unitSystem) ? 1 : 0);
    for (const char* name : {kRatingStageField, kRatingDischargeField}) {
        CField* field = data.ProfileFields().Find(name);
        const DoubleArray* column = std::as_const(data).ProfileColumn(name);
        if (field && column)
            FixScale(*field, *column);
    }
}

RatingModel::RatingModel(const DialogContext& context)
    : context_(context), curve_(*context.rating) {
    ScaleRatingCurve(curve_, context.unitSystem);
}

bool RatingModel::Open() {
    if (!context_.ui)
        return false;
    const std::optional<std::filesystem::path> path =
        context_.ui->ChooseFile("Select Rating File", "All Files (*.*)|*.*||", {});
    if (!path || path->empty())
        return false;
    return Load(*path);
}

bool RatingModel::Load(const std::filesystem::path& path) {
    RatingTable table;
    if (!ReadRatingFile(path, table)) {
        if (context_.ui)
            context_.ui->MessageBox("Unable to open file: " + path.string(), "File Open Error",
                                    MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    if (table.stage.empty()) {
        if (context_.ui)
            context_.ui->MessageBox("No rating data in file: " + path.string(),
                                    "Discharge Rating Curve", MessageButtons::Ok,
                                    MessageIcon::Warning);
        return false;
    }
    ShowRatingTable(curve_, table, context_.unitSystem);
    return true;
}

}  // namespace tarvik
