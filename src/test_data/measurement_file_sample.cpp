/*
 * Configures the session's instrument, builds the data tables to match, and fills them with
 * pseudo-random values from one seeded generator. The order counts: the table shapes follow the
 * configuration, rows must exist before Fill visits them, and each draw moves the shared generator
 * on, so reordering steps changes what a seed produces.
 */
#include "test_data/measurement_file_sample.h"

#include <random>

#include "components/text_format.h"

namespace tarvik {

namespace {

void Fill(CColumnTable& table, std::mt19937& rng) {
    std::uniform_real_distribution<double> value(-5.0, 40.0);
    std::uniform_int_distribution<int> missing(0, 9);
    for (int c = 0; c < table.ColumnCount(); ++c) {
        DoubleArray& column = table.Entry(c).data;
        for (std::size_t r = 0; r < column.Count(); ++r) {
            // One of the ten equally likely draws marks the value missing, and no value is drawn
            // for it.
            if (missing(rng) == 0)
                column.SetMissing(r);
            else
                column.Set(r, value(rng));
        }
    }
}

}  // namespace

void BuildSampleMeasurement(WorkSession& session, const SampleMeasurementOptions& o) {
    COrvSystem& system = session.System();
    system.SetSystemValue("Conf", "NumberOfBeams", Variant(static_cast<std::uint8_t>(o.beams)));
    system.SetNumberOfCells(o.cells);
    system.SetBottomTrack(static_cast<std::uint8_t>(o.bottomTrackMode));
    system.SetProfilesPerBurst(o.profilesPerStation);
    system.SetInstrumentType("ORV 750");

    COrvProcessedData& data = session.Data();
    data.SetInstrumentTrees(system.System(), system.Settings());
    data.Reset();
    // Clamped first, because a negative count would become a huge unsigned one.
    const auto cellRows = static_cast<std::size_t>(std::max(data.Configuration().CellRows(), 0));
    data.BuildFieldTables(0, cellRows, o.beams, o.bottomTrackMode);

    std::mt19937 rng(o.seed);
    for (int s = 0; s < o.stations; ++s) {
        const int first = data.ProfileCount();
        for (int p = 0; p < o.profilesPerStation; ++p)
            data.AppendProfileRow(cellRows);
        // Both indexes are inclusive: with 60 profiles each, the second station holds 60 to 119
        // and lies at 2.5.
        data.Stations().push_back({first, data.ProfileCount() - 1, 0.5 + 2.0 * s});
    }
    data.EnsureStationRows(data.StationCount(), cellRows);
    Fill(data.RawProfiles(), rng);
    Fill(data.Profiles(), rng);
    for (int p = 0; p < data.ProfileCount(); ++p) {
        Fill(data.RawCells(p), rng);
        Fill(data.Cells(p), rng);
    }
    if (data.ProfileCount() > 0)
        data.SetStationValue("VelCorrFactor", 0.95, 0, std::min(3, data.ProfileCount()));
    for (int i = 0; i < o.photos; ++i) {
        std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0};
        // The random part grows by 50 bytes per photo, so the first two streams are 306 and 356
        // bytes long.
        for (int b = 0; b < 300 + 50 * i; ++b)
            jpeg.push_back(static_cast<std::uint8_t>(rng()));
        jpeg.insert(jpeg.end(), {0xFF, 0xD9});
        data.AddPhoto(Format("Site photo %d", i + 1), std::move(jpeg));
    }
    data.SetChanged(true);
}

}  // namespace tarvik
