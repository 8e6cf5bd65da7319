#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/orv_data_fixture.h"

namespace tarvik {
namespace {

using test::InstrumentShape;

// Stations of `profiles` samples each at the given locations; profile k has cell velocity
// (k + 1) x 100 mm/s so that its cell table can be recognised.
void Collect(COrvProcessedData& data, const InstrumentShape& shape,
             const std::vector<double>& locations, int profiles) {
    // The location goes into the inputs before StartStation, so that the new station is listed
    // with it. The velocity is taken from the profile count before the append, which makes profile
    // 0 read 100. It has to fit 16 bits, so one document can hold 327 such profiles: the last gets
    // 32700.
    for (double location : locations) {
        data.Inputs().profileLocation = location;
        data.StartStation();
        for (int i = 0; i < profiles; ++i) {
            const auto v = static_cast<std::int16_t>((data.ProfileCount() + 1) * 100);
            test::Append(data, test::PlainRecord(shape, v));
        }
    }
}

// The field must exist in the table, because the column is used without a check.
double Value(const CColumnTable& t, const char* field, std::size_t row) {
    return t.Column(field, 0)->Value(row);
}

// Keeps the collection's own order, so comparisons made with it check the order of the items as
// well as their names.
std::vector<std::string> ItemNames(const Collection& node) {
    std::vector<std::string> out;
    for (int i = 0; i < node.Count(); ++i)
        out.push_back(node.Name(i));
    return out;
}

TEST(DeleteStation, MiddleOfThreeRenumbersOverridesAndLowersLaterStations) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    data->SetSelectedStation(99);  // keep arrival order
    Collect(*data, shape, {0.0, 2.0, 4.0}, 2);
    ASSERT_EQ(data->ProfileCount(), 6);
    data->SetStationValue("UserWaterDepth", 1.0, 0, 2);
    data->SetStationValue("UserWaterDepth", 2.0, 2, 2);
    data->SetStationValue("UserWaterDepth", 3.0, 4, 2);
    data->SetStationValue("IceDepth", 0.7, 5, 1);
    EXPECT_FALSE(data->Changed());

    data->DeleteStation(1);
    EXPECT_TRUE(data->Changed());
    ASSERT_EQ(data->StationCount(), 2);
    EXPECT_EQ(data->Stations()[0], (StationEntry{0, 1, 0.0, 0, data->CurrentProfilingSetup()}));
    EXPECT_EQ(data->Stations()[1], (StationEntry{2, 3, 4.0, 0, data->CurrentProfilingSetup()}));
    const auto sampleData = data->CurrentEntry()->At("SampleData");
    const auto depth = sampleData->At("UserWaterDepth");
    EXPECT_EQ(ItemNames(*depth), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(depth->Item("2"), Variant(3.0));
    EXPECT_EQ(depth->Item("1"), Variant(1.0));
    EXPECT_EQ(ItemNames(*sampleData->At("IceDepth")), (std::vector<std::string>{"3"}));

    EXPECT_EQ(data->ProfileCount(), 4);
    EXPECT_EQ(data->RawProfiles().Rows(), 4u);
    ASSERT_EQ(data->CellTableCount(), 4);
    EXPECT_DOUBLE_EQ(data->RawCells(2).Column("Velocity", 0)->Value(1), 0.5);  // was profile 4
    EXPECT_DOUBLE_EQ(data->RawCells(1).Column("Velocity", 0)->Value(1), 0.2);
    EXPECT_EQ(data->StationTable().Rows(), 2u);
    EXPECT_EQ(data->StationCellTableCount(), 2);
    EXPECT_DOUBLE_EQ(Value(data->RawProfiles(), "ProfileLocation", 2), 4.0);

    data->ReprocessAll();
    EXPECT_EQ(Value(data->Profiles(), "UserWaterDepth", 2), 3.0);
    EXPECT_EQ(Value(data->Profiles(), "IceDepth", 3), 0.7);
    EXPECT_EQ(Value(data->RawProfiles(), "UserWaterDepth", 2), 0.0);
}

TEST(DeleteStation, IndexOutsideTheListDoesNothingAndAnEmptyStationRemovesNoRows) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    Collect(*data, shape, {1.0}, 2);
    data->DeleteStation(5);
    data->DeleteStation(-1);
    EXPECT_FALSE(data->Changed());
    data->Inputs().profileLocation = 9.0;
    data->StartStation();  // waiting for its first profile
    ASSERT_EQ(data->StationCount(), 2);
    data->DeleteStation(1);
    EXPECT_TRUE(data->Changed());
    EXPECT_EQ(data->StationCount(), 1);
    EXPECT_EQ(data->ProfileCount(), 2);
    EXPECT_EQ(data->StationTable().Rows(), 1u);
}

TEST(DeleteStation, AStationWaitingForItsFirstProfileKeepsItsMarker) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    data->SetSelectedStation(99);
    Collect(*data, shape, {1.0, 2.0}, 1);
    data->StartStation();
    data->DeleteStation(0);
    ASSERT_EQ(data->StationCount(), 2);
    EXPECT_EQ(data->Stations()[0], (StationEntry{0, 0, 2.0, 0, data->CurrentProfilingSetup()}));
    EXPECT_EQ(data->Stations()[1].startProfile, 32767);
    EXPECT_EQ(data->Stations()[1].endProfile, 32767);
    EXPECT_EQ(data->LatestStation(), 1);
}

TEST(NextStationLocation, ExtendsTheSpacingOfTheLastTwoStations) {
    auto data = test::MakeDocument();
    data->Inputs().profileLocation = 7.0;
    data->Inputs().userWaterDepth = 2.0;
    data->Inputs().velCorrFactor = 0.9;
    EXPECT_EQ(data->NextStationLocation(true).profileLocation, 7.0);  // no station at all

    // Fills the list and the station table together, without any profiles. The rows must be there
    // before the location is written, since it goes into the last one. For the same reason both
    // are emptied before the second round.
    const auto addStation = [&](double q) {
        data->Stations().push_back({0, 0, q});
        data->EnsureStationRows(data->StationCount(), 5);
        data->StationColumn("ProfileLocation")->Set(data->StationTable().Rows() - 1, q);
    };
    addStation(1.5);
    data->SetSelectedStation(1);
    StationInputs next = data->NextStationLocation(true);
    // A lone station is measured from zero: 1.5 + (1.5 - 0) = 3.0. With stations at 1.0 and 3.0
    // the result below is 3.0 + (3.0 - 1.0) = 5.0.
    EXPECT_EQ(next.profileLocation, 3.0);
    // Apart from the location the new inputs start from defaults, so the depth 2.0 and the factor
    // 0.9 set above don't carry over.
    EXPECT_EQ(next.userWaterDepth, 0.0);
    EXPECT_EQ(next.velCorrFactor, 1.0);
    EXPECT_EQ(data->NextStationLocation(false), data->Inputs());
    EXPECT_EQ(data->Inputs().profileLocation, 7.0);  // only returned, not stored

    data->Stations().clear();
    data->StationTable().SetRows(0);
    addStation(1.0);
    addStation(3.0);
    data->SetSelectedStation(2);
    EXPECT_EQ(data->NextStationLocation(true).profileLocation, 5.0);
    // The same two stations now give 0.0, so the answer depends on the selection and not on the
    // list alone.
    data->SetSelectedStation(0);
    EXPECT_EQ(data->NextStationLocation(true).profileLocation, 0.0);
}

TEST(SortStations, StationsFollowLocationWhenTheSelectionIsInsideTheList) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    data->SetSelectedStation(3);  // at the count during collection: arrival order stays
    Collect(*data, shape, {0.0, 4.0, 2.0}, 1);
    ASSERT_EQ(data->StationCount(), 3);
    EXPECT_EQ(data->Stations()[1].location, 4.0);

    data->SetSelectedStation(2);  // the 2 m station
    data->ReprocessAll();
    EXPECT_EQ(data->Stations()[0], (StationEntry{0, 0, 0.0, 0, data->CurrentProfilingSetup()}));
    EXPECT_EQ(data->Stations()[1], (StationEntry{2, 2, 2.0, 0, data->CurrentProfilingSetup()}));
    EXPECT_EQ(data->Stations()[2], (StationEntry{1, 1, 4.0, 0, data->CurrentProfilingSetup()}));
    EXPECT_EQ(data->SelectedStation(), 1);
    // Profile rows keep their positions and the station number given on arrival.
    EXPECT_EQ(Value(data->Profiles(), "StationNumber", 2), 3.0);
    EXPECT_EQ(Value(data->Profiles(), "ProfileLocation", 2), 2.0);
    EXPECT_EQ(data->StationOfProfile(2), 1);
}

TEST(CSampleData, LastRegisteredRunsFirstAndTheFirstRegisteredAnswers) {
    CSampleData events;
    // With no handler registered the answer is 0.
    EXPECT_EQ(events.OnSampleDataEvent(2, 0, 0), 0);
    std::vector<std::string> calls;
    const auto make = [&](std::string name, std::int32_t answer) {
        return [&calls, name, answer](int code, std::int32_t a, std::int32_t b) {
            calls.push_back(name + std::to_string(code) + std::to_string(a) + std::to_string(b));
            return answer;
        };
    };
    events.Advise(make("A", 11));
    const int b = events.Advise(make("B", 22));
    events.Advise(make("C", 33));
    // Handlers run from the newest to the oldest and each answer replaces the one before, so A,
    // called last, decides the result.
    EXPECT_EQ(events.OnSampleDataEvent(7, 4, 1), 11);
    EXPECT_EQ(calls, (std::vector<std::string>{"C741", "B741", "A741"}));
    calls.clear();
    events.Unadvise(b);
    EXPECT_EQ(events.OnSampleDataEvent(3, 0, 0), 11);
    EXPECT_EQ(calls, (std::vector<std::string>{"C300", "A300"}));
}

TEST(CSampleData, AHandlerMayUnadviseWhileBeingCalled) {
    CSampleData events;
    int cookie = 0;
    int calls = 0;
    events.Advise([&](int, std::int32_t, std::int32_t) { return ++calls; });
    // The cookie is captured by reference because Advise returns it only after the handler has
    // been made. This handler runs first and removes itself in the middle of the call; the older
    // one must still be reached, in this event and in the next.
    cookie = events.Advise([&](int, std::int32_t, std::int32_t) {
        events.Unadvise(cookie);
        return 0;
    });
    events.OnSampleDataEvent(1, 0, 0);
    events.OnSampleDataEvent(1, 0, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(events.HandlerCount(), 1);
}

TEST(UserJournal, FirstEditStartsOneEntryCopiedFromThePreviousOne) {
    auto data = test::MakeDocument();
    // No profiles exist yet, and the rows are stored all the same: an override needs only a row
    // number.
    data->SetStationValue("IceDepth", 0.25, 3, 2);
    ASSERT_EQ(data->Journal()->Count(), 1);
    const auto entry = data->CurrentEntry();
    EXPECT_EQ(entry->Item("Date"), Variant(AutomationDate{45000.5}));
    EXPECT_TRUE(entry->IsNode("SiteInformation"));
    EXPECT_TRUE(entry->IsNode("Other"));
    EXPECT_EQ(ItemNames(*entry->At("SampleData")->At("IceDepth")),
              (std::vector<std::string>{"3", "4"}));
    data->SetStationValue("IceDepth", 0.5, 4, 1);  // same session: same entry
    EXPECT_EQ(data->Journal()->Count(), 1);
    EXPECT_EQ(entry->At("SampleData")->At("IceDepth")->Item("4"), Variant(0.5));

    // A loaded journal: the next edit appends a deep copy of its last entry.
    auto journal = Collection::Create();
    auto old = Collection::Create();
    old->SetItem("Date", Variant(AutomationDate{40000.0}));
    old->CreateNode("SiteInformation")->SetItem("River", Variant("Aura"));
    old->CreateNode("SampleData")->CreateNode("IceDepth")->SetItem("1", Variant(0.1));
    journal->AddNode(old, "");
    // Setting a journal also ends the editing session, so the next edit must open an entry of its
    // own instead of writing into the loaded one.
    data->SetJournal(journal);
    EXPECT_EQ(data->CurrentEntry(), old);
    EXPECT_FALSE(data->JournalEntryStarted());
    data->SetStationValue("IceDepth", 0.9, 1, 1);
    ASSERT_EQ(journal->Count(), 2);
    const auto fresh = data->CurrentEntry();
    EXPECT_NE(fresh, old);
    EXPECT_EQ(journal->At(1), fresh);
    EXPECT_EQ(fresh->Item("Date"), Variant(AutomationDate{45000.5}));
    EXPECT_EQ(fresh->At("SiteInformation")->Item("River").ToText(), "Aura");
    // The loaded entry had no such node; the new entry gets it in addition to what was copied.
    EXPECT_TRUE(fresh->IsNode("Other"));
    EXPECT_EQ(fresh->At("SampleData")->At("IceDepth")->Item("1"), Variant(0.9));
    EXPECT_EQ(old->At("SampleData")->At("IceDepth")->Item("1"), Variant(0.1));
    EXPECT_EQ(old->Item("Date"), Variant(AutomationDate{40000.0}));
}

TEST(Overrides, AppliedToTheProcessedTableOnly) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    Collect(*data, shape, {1.0}, 3);
    data->SetStationValue("SensorDepth", 0.3, 1, 5);  // rows 3 to 5 do not exist
    const auto sampleData = data->CurrentEntry()->At("SampleData");
    // Unknown fields and keys that are not row numbers can occur in a stored entry. The pass must
    // skip them and still apply the good ones.
    sampleData->CreateNode("NoSuchField")->SetItem("0", Variant(1.0));
    sampleData->At("SensorDepth")->SetItem("x", Variant(9.0));
    sampleData->At("SensorDepth")->SetItem("-1", Variant(9.0));
    data->ReprocessAll();
    EXPECT_EQ(Value(data->Profiles(), "SensorDepth", 0), 0.0);
    EXPECT_EQ(Value(data->Profiles(), "SensorDepth", 1), 0.3);
    EXPECT_EQ(Value(data->Profiles(), "SensorDepth", 2), 0.3);
    EXPECT_EQ(data->Profiles().Column("SensorDepth")->MaskAt(2), 255);
    EXPECT_EQ(Value(data->RawProfiles(), "SensorDepth", 2), 0.0);
    // The next sample's pass keeps them.
    test::Append(*data, test::PlainRecord(shape));
    EXPECT_EQ(Value(data->Profiles(), "SensorDepth", 2), 0.3);
    // Row 3 did not exist when the override was stored for rows 1 to 5; it takes the value as soon
    // as its profile arrives.
    EXPECT_EQ(Value(data->Profiles(), "SensorDepth", 3), 0.3);
}

TEST(Reset, EmptiesTheDocument) {
    InstrumentShape shape;
    auto data = test::MakeDocument(shape);
    Collect(*data, shape, {1.0, 2.0}, 2);
    data->SetStationValue("IceDepth", 0.2, 0, 1);
    // Set by hand, because the override above does not mark the document as changed.
    data->SetChanged(true);
    data->SetSelectedStation(1);
    data->AddPhoto("bank", {1, 2, 3});
    // A photo without image data is not added, hence the count of one.
    data->AddPhoto("none", {});
    EXPECT_EQ(data->Photos().size(), 1u);
    data->Inputs().iceDepth = 0.4;
    data->Inputs().velCorrFactor = 0.8;
    data->Reset();
    EXPECT_EQ(data->StationCount(), 0);
    EXPECT_EQ(data->ProfileCount(), 0);
    EXPECT_EQ(data->CellTableCount(), 0);
    EXPECT_EQ(data->StationCellTableCount(), 0);
    EXPECT_EQ(data->ProfileFields().Count(), 0);
    EXPECT_EQ(data->CellFields().Count(), 0);
    EXPECT_EQ(data->Journal()->Count(), 0);
    EXPECT_EQ(data->CurrentEntry(), nullptr);
    EXPECT_FALSE(data->JournalEntryStarted());
    EXPECT_FALSE(data->Changed());
    EXPECT_TRUE(data->Photos().empty());
    EXPECT_EQ(data->SelectedStation(), 0);
    EXPECT_EQ(data->Inputs(), StationInputs{});
    EXPECT_EQ(data->Inputs().velCorrFactor, 1.0);
    // The vocabulary is built again by the caller and collection continues.
    data->BuildFieldTables(0, 5, 3, 2);
    Collect(*data, shape, {5.0}, 1);
    EXPECT_EQ(data->ProfileCount(), 1);
    EXPECT_EQ(data->RawCells(0).Rows(), 5u);
}

TEST(Photos, TheFirstOfANameIsFound) {
    COrvProcessedData data;
    data.AddPhoto("site", {1});
    // A repeated name does not replace the earlier photo: both are kept, and the lookup stops at
    // the first.
    data.AddPhoto("site", {2});
    ASSERT_EQ(data.Photos().size(), 2u);
    EXPECT_EQ(data.FindPhoto("site")->image, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(data.FindPhoto("other"), nullptr);
}

}  // namespace
}  // namespace tarvik
