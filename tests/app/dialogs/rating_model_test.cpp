// The rating viewer's model: an agency rating file read into the kept curve and shown in the
// display units; a file that cannot be read, holds no data line or is empty leaves the curve as
// it was and says why.
#include "app/dialogs/rating_model.h"

#include <gtest/gtest.h>

#include "app/dialogs/dialog_context.h"
#include "app/scripted_user_interface.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

constexpr double kFoot = kRatingMetresPerFoot;
constexpr double kCubicFoot = kRatingCubicMetresPerCubicFoot;

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

class RatingViewer : public ::testing::Test {
  protected:
    struct AxisScaleRead {
        int autoScale;
        double minimum, maximum, step;
    };
    DialogContext Context(int units) {
        DialogContext context;
        context.ui = &ui_;
        context.rating = &curve_;
        context.unitSystem = units;
        return context;
    }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const auto path = test::TestPath(name);
        test::WriteFileBytes(path, bytes);
        return path;
    }
    static std::string Agency() {
        return test::ReadFileBytes(test::DataPath("rating/mill_bridge_exsa.rdb"));
    }
    std::vector<double> Column(const char* field) {
        std::vector<double> values;
        const DoubleArray* column = std::as_const(curve_.data).ProfileColumn(field);
        for (std::size_t i = 0; column && i < column->Count(); ++i)
            values.push_back(column->Value(i));
        return values;
    }
    AxisScaleRead Scale(const char* field) {
        const Collection& s = *curve_.data.ProfileFields().Find(field)->Settings();
        return {s.Read<int>("AutoScale", 1), s.Read<double>("ScaleManualMin", 0.0),
                s.Read<double>("ScaleManualMax", 0.0), s.Read<double>("ScaleManualStep", 0.0)};
    }
    ScriptedUserInterface ui_;
    RatingCurve curve_;
};

TEST_F(RatingViewer, AnAgencyFileWithEitherLineEndShowsItsStationAndCurve) {
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        const auto path = Write("mill.rdb", crlf ? WithCrLf(Agency()) : Agency());
        const DialogContext context = Context(0);
        RatingModel model(context);
        // The second file replaces the curve the first left.
        EXPECT_EQ(model.Banner(),
                  crlf ? "Station Name: DEMO RIVER AT MILL BRIDGE" : "Station Name: ");
        ui_.QueueFileChoice(path);
        ASSERT_TRUE(model.Open());
        EXPECT_TRUE(ui_.messages.empty());
        EXPECT_EQ(model.Banner(), "Station Name: DEMO RIVER AT MILL BRIDGE");
        // The discharge comes from the column the header names, past the shift.
        EXPECT_EQ(Column(kRatingStageField),
                  (std::vector<double>{1.30 * kFoot, 1.40 * kFoot, 2.00 * kFoot, 3.50 * kFoot,
                                       5.00 * kFoot}));
        EXPECT_EQ(Column(kRatingDischargeField),
                  (std::vector<double>{130.0 * kCubicFoot, 162.5 * kCubicFoot, 410.0 * kCubicFoot,
                                       1250.0 * kCubicFoot, 2540.0 * kCubicFoot}));
        EXPECT_EQ(curve_.data.ProfileCount(), 5);
        // Fixed scales in the display units: feet and cubic feet per second.
        const CField& stage = *curve_.data.ProfileFields().Find(kRatingStageField);
        EXPECT_EQ(stage.DisplayUnitName(), "ft");
        EXPECT_EQ(curve_.data.ProfileFields().Find(kRatingDischargeField)->DisplayUnitName(),
                  "cfs");
        const AxisScaleRead s = Scale(kRatingStageField);
        EXPECT_EQ(s.autoScale, 0);
        EXPECT_NEAR(s.minimum, 1.30, 1e-9);
        EXPECT_NEAR(s.maximum, 5.00, 1e-9);
        EXPECT_EQ(s.step, 1.0);  // a third of 3.7 ft, to 1, 2 or 5 times a power of ten
        const AxisScaleRead q = Scale(kRatingDischargeField);
        EXPECT_NEAR(q.minimum, 130.0, 1e-6);
        EXPECT_NEAR(q.maximum, 2540.0, 1e-6);
        EXPECT_EQ(q.step, 500.0);
        EXPECT_EQ(stage.Settings()->Read<int>("LineSmoothing", 1), 0);
        EXPECT_EQ(stage.Settings()->Read<int>("PenWidth", 1), 3);
    }
}

TEST_F(RatingViewer, TheKeptCurveFollowsTheUnitSystemAtTheNextOpening) {
    const auto path = Write("mill.rdb", Agency());
    {
        const DialogContext english = Context(0);
        RatingModel model(english);
        ASSERT_TRUE(model.Load(path));
    }
    const DialogContext metric = Context(1);
    RatingModel model(metric);
    EXPECT_EQ(model.Banner(), "Station Name: DEMO RIVER AT MILL BRIDGE");
    EXPECT_EQ(curve_.data.ProfileFields().Find(kRatingStageField)->DisplayUnitName(), "m");
    const AxisScaleRead s = Scale(kRatingStageField);
    EXPECT_NEAR(s.minimum, 1.30 * kFoot, 1e-9);
    EXPECT_NEAR(s.maximum, 5.00 * kFoot, 1e-9);
    EXPECT_EQ(s.step, 0.2);
    EXPECT_NEAR(Scale(kRatingDischargeField).maximum, 2540.0 * kCubicFoot, 1e-9);
}

TEST_F(RatingViewer, AFileWithoutDataLeavesThePreviousCurve) {
    const DialogContext context = Context(0);
    RatingModel model(context);
    ASSERT_TRUE(model.Load(Write("mill.rdb", Agency())));
    const std::vector<double> before = Column(kRatingDischargeField);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty.rdb", ""},
        // A file cut off inside its comments, bytes of another kind at the end.
        {"damaged.rdb", Agency().substr(0, 300) + std::string("\0\xff\xfe\x01", 4) + "\n"},
        {"heading-only.rdb",
         "# //STATION NAME=\"OTHER CREEK\"\nINDEP\tSHIFT\tDEP\n16N\t16N\t16N\n"},
        {"no-line-end.rdb", "1.0\t0.0\t10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.messages.clear();
        const auto path = Write(c.name, c.bytes);
        EXPECT_FALSE(model.Load(path));
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, "No rating data in file: " + path.string());
        EXPECT_EQ(model.Banner(), "Station Name: DEMO RIVER AT MILL BRIDGE");
        EXPECT_EQ(Column(kRatingDischargeField), before);
    }

    ui_.messages.clear();
    const auto missing = test::TestPath("missing.rdb");
    EXPECT_FALSE(model.Load(missing));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Unable to open file: " + missing.string());
    EXPECT_EQ(ui_.messages[0].caption, "File Open Error");
    EXPECT_EQ(Column(kRatingDischargeField), before);

    // No file chosen: nothing is read, nothing said.
    ui_.messages.clear();
    ui_.QueueFileChoice(std::nullopt);
    EXPECT_FALSE(model.Open());
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(RatingViewer, ASingleRowGetsAScaleOneStepEitherSide) {
    const DialogContext context = Context(0);
    RatingModel model(context);
    ASSERT_TRUE(model.Load(Write("one.txt", "12.50 = 345.6\r\n")));
    const AxisScaleRead s = Scale(kRatingStageField);
    EXPECT_NEAR(s.minimum, 11.5, 1e-9);
    EXPECT_NEAR(s.maximum, 13.5, 1e-9);
    EXPECT_EQ(s.step, 1.0);
    EXPECT_GT(Scale(kRatingDischargeField).maximum, Scale(kRatingDischargeField).minimum);
    EXPECT_EQ(model.Banner(), "Station Name:");
}

}  // namespace
}  // namespace tarvik
