#include "processing/processing_engine.h"

#include <sched.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "components/dates.h"
#include "instrument/heading_average.h"
#include "processing/column_mean.h"
#include "processing/profile_extrapolation.h"
#include "processing/sound_speed.h"
#include "processing/station_discharge.h"
#include "processing/station_sums.h"
#include "processing/velocity_correction.h"

namespace tarvik {

namespace {

// Column positions of the fields the pass reads or writes; -1 when the table lacks the field.
struct ProfileFields {
    int profileNumber, date, time, isEdge, location, start, end, iceDepth, slushDepth, sensorDepth,
        surfaceType, temperature, userWaterDepth, waterDepth, velCorrFactor, validCells,
        validSwCells, totalValidCells, area, topVel, middleVel, bottomVel, corrTop, corrMiddle,
        corrBottom, corrMeanVel, corrMean, meanPrfVel, meanPrfSpeed, meanPrfDir, dischargeBottom,
        dischargeMiddle, dischargeTop, dischargeTotal, percent, flowOnWidth, btDepth, btVelocity,
        heading;
    // How many adjacent columns start at btDepth and btVelocity, one per beam. The loops over them
    // stop at four because their local arrays hold four entries.
    int btDepthBeams, btVelocityBeams;

    explicit ProfileFields(const FieldLayout& l) {
        profileNumber = l.Column("ProfileNumber");
        date = l.Column("ProfileDate");
        time = l.Column("ProfileTime");
        isEdge = l.Column("IsEdge");
        location = l.Column("ProfileLocation");
        start = l.Column("ProfileStart");
        end = l.Column("ProfileEnd");
        iceDepth = l.Column("IceDepth");
        slushDepth = l.Column("SlushDepth");
        sensorDepth = l.Column("SensorDepth");
        surfaceType = l.Column("SurfaceType");
        temperature = l.Column("Temperature");
        userWaterDepth = l.Column("UserWaterDepth");
        waterDepth = l.Column("WaterDepth");
        velCorrFactor = l.Column("VelCorrFactor");
        validCells = l.Column("ValidCells");
        validSwCells = l.Column("ValidSwCells");
        totalValidCells = l.Column("TotalValidCells");
        area = l.Column("Area");
        topVel = l.Column("TopVelocity");
        middleVel = l.Column("MiddleVelocity");
        bottomVel = l.Column("BottomVelocity");
        corrTop = l.Column("CorrTopSpeed");
        corrMiddle = l.Column("CorrMiddleSpeed");
        corrBottom = l.Column("CorrBottomSpeed");
        corrMeanVel = l.Column("CorrMeanVel");
        corrMean = l.Column("CorrMeanSpeed");
        meanPrfVel = l.Column("MeanPrfVelocity");
        meanPrfSpeed = l.Column("MeanPrfSpeed");
        meanPrfDir = l.Column("MeanPrfDirection");
        dischargeBottom = l.Column("DischargeBottom");
        dischargeMiddle = l.Column("DischargeMiddle");
        dischargeTop = l.Column("DischargeTop");
        dischargeTotal = l.Column("DischargeTotal");
        percent = l.Column("PercentDischarge");
        flowOnWidth = l.Column("FlowOnWidth");
        btDepth = l.Column("BtDepth");
        btVelocity = l.Column("BtVelocity");
        heading = l.Column("Heading");
        btDepthBeams = l.Columns("BtDepth");
        btVelocityBeams = l.Columns("BtVelocity");
    }

    // The station-result fields, meaningful only in the station table (two-component ones
    // count twice). "VelCorrFactor", an input, is not among them.
    std::vector<int> ResultColumns() const {
        // PrepareProfile writes to these columns without testing them, so a field the layout lacks
        // has to be left out here.
        std::vector<int> out;
        for (int c : {validCells, validSwCells, totalValidCells, area, corrTop, corrMiddle,
                      corrBottom, corrMean, meanPrfSpeed, meanPrfDir, dischargeBottom,
                      dischargeMiddle, dischargeTop, dischargeTotal, percent, flowOnWidth})
            if (c >= 0)
                out.push_back(c);
        for (int c : {topVel, middleVel, bottomVel, corrMeanVel, meanPrfVel})
            if (c >= 0)
                out.insert(out.end(), {c, c + 1});
        return out;
    }
};

// The beam counts tell how many adjacent columns belong to a field: the code reaches a beam as
// first column plus beam number.
struct CellFields {
    int velocity, velocityBeams, snr, snrBeams, stdDev, stdDevBeams, speed, direction, corrected,
        width, location;

    explicit CellFields(const FieldLayout& l) {
        velocity = l.Column("Velocity");
        velocityBeams = l.Columns("Velocity");
        snr = l.Column("SignalToNoiseRatio");
        snrBeams = l.Columns("SignalToNoiseRatio");
        stdDev = l.Column("StdDev");
        stdDevBeams = l.Columns("StdDev");
        speed = l.Column("Speed");
        direction = l.Column("Direction");
        corrected = l.Column("CorrectedSpeed");
        width = l.Column("CellWidth");
        location = l.Column("CellLocation");
    }
};

// What a station's cells are read with: its own setup, or the one in force.
struct CellSetup {
    ProcessingParams p;
    CellGeometry g;
    int rows = 0;
    bool swRow = false;

    CellSetup(const ProcessingParams& params, int tableRows)
        : p(params),
          g(MakeCellGeometry(params)),
          rows(std::max(tableRows, 0)),
          swRow(params.ShallowWaterRow() && tableRows > 0) {}
};

// Everything a pass resolves once.
struct Pass {
    ProcessingStore& store;
    const ProcessingParams& p;  // in force: what no station's setup changes is read here
    ProfileFields pf;
    CellFields cf;
    int profiles;
    int stationRows;
    std::vector<StationRange> stations;
    // Stations and profiles without a setup of their own, then one per station that has one.
    std::vector<CellSetup> setups;
    std::vector<int> stationSetup;   // per station: its entry in setups
    std::vector<int> profileSetup;   // per profile: that of its station (the first holding it)
    std::vector<ColumnRef> prof;     // processed profile table
    std::vector<ColumnRef> station;  // station table
    std::vector<ColumnRef> cells;    // scratch: one cell table
    std::vector<ColumnRef> raw;      // scratch: one raw cell table
    std::vector<bool> computed;      // cell columns the profile steps write in every row
    std::vector<bool> leftOut;       // per profile: left out of its station's means

    Pass(ProcessingStore& s, const ProcessingParams& params)
        : store(s),
          p(params),
          pf(s.ProfileLayout()),
          cf(s.CellLayout()),
          profiles(s.ProfileCount()),
          stationRows(s.StationRowCount()) {
        setups.emplace_back(params, s.CellRows());
        prof.resize(static_cast<std::size_t>(s.ProfileLayout().ColumnCount()));
        station.resize(prof.size());
        cells.resize(static_cast<std::size_t>(s.CellLayout().ColumnCount()));
        raw.resize(cells.size());
        computed.assign(cells.size(), false);
        auto mark = [this](int c) { computed[static_cast<std::size_t>(c)] = true; };
        if (cf.location >= 0 && cf.width >= 0) {
            mark(cf.location);
            mark(cf.width);
        }
        if (SpeedColumns()) {
            mark(cf.speed);
            mark(cf.direction);
            mark(cf.corrected);
        }
        store.ProfileColumns(prof);
        store.StationColumns(station);
    }

    void LoadStations() {
        stations = store.Stations();
        leftOut.assign(static_cast<std::size_t>(std::max(profiles, 0)), false);
        for (const int j : store.LeftOutProfiles())
            if (j >= 0 && j < profiles)
                leftOut[static_cast<std::size_t>(j)] = true;
        LoadSetups();
    }

    // A station measured with a setup of its own reads its cells with it, as many rows as the
    // setup gives and its tables hold; its station cell table is fitted to them.
    void LoadSetups() {
        setups.erase(setups.begin() + 1, setups.end());
        stationSetup.assign(stations.size(), 0);
        profileSetup.assign(static_cast<std::size_t>(std::max(profiles, 0)), 0);
        for (std::size_t s = stations.size(); s-- > 0;) {
            const StationRange& r = stations[s];
            if (!r.setup)
                continue;
            int rows = r.setup->CellRows();
            const auto [first, last] = Profiles(static_cast<int>(s));
            for (int j = first; j <= last; ++j)
                rows = std::min(rows, store.ProfileCellRows(j));
            stationSetup[s] = static_cast<int>(setups.size());
            setups.emplace_back(WithProfilingSetup(p, &*r.setup), rows);
            if (static_cast<int>(s) < stationRows) {
                store.FitStationCellRows(static_cast<int>(s), setups.back().rows);
                setups.back().rows =
                    std::min(setups.back().rows, store.StationCellRows(static_cast<int>(s)));
            }
        }
        for (std::size_t s = stations.size(); s-- > 0;) {
            const auto [first, last] = Profiles(static_cast<int>(s));
            for (int j = first; j <= last; ++j)
                profileSetup[static_cast<std::size_t>(j)] = stationSetup[s];
        }
    }
    // What station s (or profile j) is read with; the setup in force for none.
    const CellSetup& OfStation(int s) const {
        return s >= 0 && static_cast<std::size_t>(s) < stationSetup.size()
                   ? setups[static_cast<std::size_t>(stationSetup[static_cast<std::size_t>(s)])]
                   : setups.front();
    }
    const CellSetup& OfProfile(int j) const {
        return j >= 0 && static_cast<std::size_t>(j) < profileSetup.size()
                   ? setups[static_cast<std::size_t>(profileSetup[static_cast<std::size_t>(j)])]
                   : setups.front();
    }
    // Whether profile j counts in its station's means.
    bool Counts(int j) const {
        const auto k = static_cast<std::size_t>(j);
        return k >= leftOut.size() || !leftOut[k];
    }

    // If one of these columns is missing, or there is only one velocity component, none of the
    // three is computed and those present are copied from the raw table instead.
    bool SpeedColumns() const {
        return cf.velocity >= 0 && cf.velocityBeams >= 2 && cf.speed >= 0 && cf.direction >= 0 &&
               cf.corrected >= 0;
    }

    // Profile j's raw cells into its processed table and pass.cells, but for the columns the
    // profile steps compute anyway.
    void LoadRawCells(int j) {
        store.RawCellColumns(j, raw);
        store.CellColumns(j, cells);
        const auto n = static_cast<std::size_t>(OfProfile(j).rows);
        // Columns that follow each other in both tables' storage go in one copy.
        for (std::size_t c = 0; c < cells.size() && n > 0;) {
            if (computed[c]) {
                ++c;
                continue;
            }
            std::size_t k = 1;
            while (c + k < cells.size() && !computed[c + k] && raw[c + k].v == raw[c].v + k * n &&
                   raw[c + k].m == raw[c].m + k * n && cells[c + k].v == cells[c].v + k * n &&
                   cells[c + k].m == cells[c].m + k * n)
                ++k;
            std::memcpy(cells[c].v, raw[c].v, k * n * sizeof(double));
            std::memcpy(cells[c].m, raw[c].m, k * n);
            c += k;
        }
    }

    double Prof(int column, int row, double def = 0.0) const {
        // The mask is not looked at: a missing value comes back as the number stored beside it.
        // The default applies only when the table lacks the column.
        return column < 0 ? def : prof[static_cast<std::size_t>(column)].v[row];
    }
    ColumnRef ProfCol(int column) const { return prof[static_cast<std::size_t>(column)]; }
    double Stat(int column, int row, double def = 0.0) const {
        return column < 0 ? def : station[static_cast<std::size_t>(column)].v[row];
    }
    // A negative column is ignored, so callers can pass positions from pf without testing whether
    // the field exists.
    void SetStat(int column, int row, double value, std::uint8_t mask = kMaskValid) {
        if (column >= 0)
            station[static_cast<std::size_t>(column)].Set(row, value, mask);
    }

    // The station of a profile: the first whose range holds it, -1 for none.
    int StationOf(int profile) const {
        for (std::size_t s = 0; s < stations.size(); ++s)
            if (stations[s].start <= profile && profile <= stations[s].end)
                return static_cast<int>(s);
        return -1;
    }

    // A station's location for its neighbours' strips: the location of its first profile.
    double StationLocation(int s) const {
        // The profile row carries any override of the location, so it goes before the listed
        // value. The listed one serves a station without profiles, or one whose range starts past
        // the table.
        const StationRange& r = stations[static_cast<std::size_t>(s)];
        if (r.HasProfiles() && r.start < profiles && pf.location >= 0)
            return Prof(pf.location, r.start);
        return r.location;
    }

    // Profiles of a station clamped to the table.
    std::pair<int, int> Profiles(int s) const {
        const StationRange& r = stations[static_cast<std::size_t>(s)];
        // The pair {0, -1} is the empty range: loops from first to last do not run, and last -
        // first + 1 gives 0. A range of 8 to 12 in a table of 10 profiles is cut to 8 to 9.
        if (!r.HasProfiles() || r.start >= profiles)
            return {0, -1};
        return {std::max(r.start, 0), std::min(r.end, profiles - 1)};
    }
};

// Steps 3 to 5 on the cells of profile j (loaded in pass.cells).
void CorrectVelocities(Pass& pass, int j) {
    const CellSetup& setup = pass.OfProfile(j);
    const ProcessingParams& p = setup.p;
    const int rows = setup.rows;
    if (pass.cf.velocity < 0)
        return;
    const std::span<const ColumnRef> vel(pass.cells.data() + pass.cf.velocity,
                                         static_cast<std::size_t>(pass.cf.velocityBeams));
    const double k = SoundSpeedFactor(p, pass.Prof(pass.pf.temperature, j));
    if (k != 1.0)
        for (const ColumnRef& c : vel)
            ScaleValid(c, rows, k);
    const bool rotate = p.coordinateSystem == 2 && p.magneticDeclination != 0.0;
    if (rotate)
        RotateByDeclination(vel, rows, p.magneticDeclination);

    if (p.velocityReference == 1 && p.HasBottomTrack() && pass.pf.btVelocity >= 0) {
        double bt[4] = {0, 0, 0, 0};
        std::uint8_t mask[4] = {0, 0, 0, 0};
        const int beams = std::min({pass.pf.btVelocityBeams, pass.cf.velocityBeams, 4});
        for (int b = 0; b < beams; ++b) {
            const ColumnRef c = pass.ProfCol(pass.pf.btVelocity + b);
            bt[b] = c.v[j];
            mask[b] = c.m[j];
        }
        // The bottom-track velocity is recorded in the unrotated system: turn it with the
        // water velocities so that the difference is the turned relative velocity.
        if (rotate && beams >= 2 && mask[0] == kMaskValid && mask[1] == kMaskValid) {
            ColumnRef x{&bt[0], &mask[0]};
            ColumnRef y{&bt[1], &mask[1]};
            const ColumnRef xy[] = {x, y};
            RotateByDeclination(xy, 1, p.magneticDeclination);
        }
        SubtractBottomTrack(vel, rows, std::span<const double>(bt, vel.size()),
                            std::span<const std::uint8_t>(mask, vel.size()));
    }
}

// Steps 6, 7, 9, 10 and 11 for profile j (cells loaded in pass.cells).
void PrepareProfile(Pass& pass, int j, const std::vector<int>& resultColumns) {
    const CellSetup& setup = pass.OfProfile(j);
    const ProcessingParams& p = setup.p;
    const ProfileFields& pf = pass.pf;
    const CellFields& cf = pass.cf;
    auto cell = [&](int c) { return pass.cells[static_cast<std::size_t>(c)]; };

    if (p.bottomTrackMode == 2 && setup.swRow && cf.snr >= 0 &&
        VersionBelowShallowWaterQualityRule(p.applicationVersion)) {
        for (int b = 0; b < cf.snrBeams; ++b)
            cell(cf.snr + b).m[0] = kMaskValid;
    }

    const double sensorDepth = pass.Prof(pf.sensorDepth, j);
    if (pf.waterDepth >= 0 && pf.userWaterDepth >= 0) {
        double bt[4] = {0, 0, 0, 0};
        std::uint8_t mask[4] = {0, 0, 0, 0};
        const int beams = pf.btDepth >= 0 ? std::min(pf.btDepthBeams, 4) : 0;
        for (int b = 0; b < beams; ++b) {
            bt[b] = pass.ProfCol(pf.btDepth + b).v[j];
            mask[b] = pass.ProfCol(pf.btDepth + b).m[j];
        }
        const ColumnRef user = pass.ProfCol(pf.userWaterDepth);
        const MaskedValue depth = ProfileWaterDepth(
            user.v[j], user.m[j], p.HasBottomTrack(),
            std::span<const double>(bt, static_cast<std::size_t>(beams)),
            std::span<const std::uint8_t>(mask, static_cast<std::size_t>(beams)), sensorDepth);
        pass.ProfCol(pf.waterDepth).Set(j, depth.value, depth.mask);
    }

    if (cf.location >= 0 && cf.width >= 0)
        SetCellPositions(cell(cf.location), cell(cf.width), setup.rows, setup.swRow, sensorDepth,
                         setup.g);
    if (pass.SpeedColumns())
        SetSpeedDirectionNormal(cell(cf.velocity), cell(cf.velocity + 1), cell(cf.speed),
                                cell(cf.direction), cell(cf.corrected), setup.rows,
                                p.transectAzimuth);

    for (int c : resultColumns)
        pass.ProfCol(c).SetValid(j, 0.0);
}

// Whether a cell of a table holds exactly this value and mask (bit for bit: -0 is not 0).
bool Holds(const ColumnRef& c, int row, double value, std::uint8_t mask) {
    return c.m[row] == mask &&
           std::bit_cast<std::uint64_t>(c.v[row]) == std::bit_cast<std::uint64_t>(value);
}

// Step 8: the strips of the given profiles. Stations with a profile whose strip it changed are
// marked in `moved` when given (sized to the stations).
void SetStrips(Pass& pass, int first, int last, std::vector<bool>* moved = nullptr) {
    const ProfileFields& pf = pass.pf;
    if (pf.start < 0 || pf.end < 0 || pf.location < 0)
        return;
    const int n = static_cast<int>(pass.stations.size());
    int s = -2;
    std::optional<double> prev, next;
    for (int j = first; j <= last; ++j) {
        const int sj = pass.StationOf(j);
        if (sj != s) {
            s = sj;
            prev.reset();
            next.reset();
            if (s > 0)
                prev = pass.StationLocation(s - 1);
            if (s >= 0 && s < n - 1)
                next = pass.StationLocation(s + 1);
        }
        const double L = pass.Prof(pf.location, j);
        Strip strip{L, L};
        if (s >= 0)
            strip = StripBoundaries(L, !(pass.Prof(pf.isEdge, j) < 0.5), prev, next);
        ColumnRef start = pass.ProfCol(pf.start);
        ColumnRef end = pass.ProfCol(pf.end);
        if (moved != nullptr && s >= 0 && static_cast<std::size_t>(s) < moved->size() &&
            !(Holds(start, j, strip.start, kMaskValid) && Holds(end, j, strip.end, kMaskValid)))
            (*moved)[static_cast<std::size_t>(s)] = true;
        start.SetValid(j, strip.start);
        end.SetValid(j, strip.end);
    }
}

// An index outside the list is accepted and does nothing, so that a caller may ask for the
// stations before and after s without checking.
void SetStationStrips(Pass& pass, int s) {
    if (s < 0 || s >= static_cast<int>(pass.stations.size()))
        return;
    const auto [first, last] = pass.Profiles(s);
    if (first <= last)
        SetStrips(pass, first, last);
}

// Station row sums: profile j's valid values added.
void BeginRowSums(const Pass& pass, StationRowSums& r) {
    r.sum.assign(pass.prof.size(), 0.0);
    r.count.assign(pass.prof.size(), 0);
    r.heading.Reset();
    r.dateSum = r.timeSum = 0.0;
    r.dates = r.times = 0;
}

void AddRowSums(const Pass& pass, StationRowSums& r, int j) {
    for (std::size_t c = 0; c < pass.prof.size(); ++c) {
        const ColumnRef src = pass.prof[c];
        if (src.m[j] != kMaskValid)
            continue;
        if (static_cast<int>(c) == pass.pf.heading) {
            r.heading.Add(src.v[j]);
            continue;
        }
        r.sum[c] += src.v[j];
        ++r.count[c];
    }
    // Dates and times as automation dates, not packed.
    if (pass.pf.date >= 0 && pass.ProfCol(pass.pf.date).m[j] == kMaskValid) {
        if (const std::optional<double> d =
                PackedDateToAutomation(pass.ProfCol(pass.pf.date).v[j])) {
            r.dateSum += *d;
            ++r.dates;
        }
    }
    if (pass.pf.time >= 0 && pass.ProfCol(pass.pf.time).m[j] == kMaskValid) {
        if (const std::optional<double> d =
                PackedTimeToAutomation(pass.ProfCol(pass.pf.time).v[j])) {
            r.timeSum += *d;
            ++r.times;
        }
    }
}

// Station row s from its sums.
void FinishRowSums(Pass& pass, const StationRowSums& r, int s) {
    for (std::size_t c = 0; c < pass.prof.size(); ++c) {
        if (static_cast<int>(c) == pass.pf.heading) {
            // Headings wrap at north: 359.8 and 0.3 degrees average to 0.05, not 180.05.
            const std::optional<double> mean = r.heading.Mean();
            pass.station[c].Set(s, mean.value_or(0.0), mean ? kMaskValid : kMaskMissing);
        } else if (r.count[c] > 0) {
            pass.station[c].SetValid(s, r.sum[c] / r.count[c]);
        } else {
            pass.station[c].Set(s, 0.0, kMaskMissing);
        }
    }
    pass.SetStat(pass.pf.profileNumber, s, s + 1.0);
    if (pass.pf.date >= 0)
        pass.SetStat(pass.pf.date, s, r.dates > 0 ? r.dateSum / r.dates : 0.0,
                     r.dates > 0 ? kMaskValid : kMaskMissing);
    if (pass.pf.time >= 0)
        pass.SetStat(pass.pf.time, s, r.times > 0 ? r.timeSum / r.times : 0.0,
                     r.times > 0 ? kMaskValid : kMaskMissing);
}

// Station row s: the means of the valid values over the station's profiles.
void AverageStationRow(Pass& pass, int s, StationRowSums& r) {
    if (s < 0 || s >= pass.stationRows)
        return;
    const auto [first, last] = pass.Profiles(s);
    BeginRowSums(pass, r);
    for (int j = first; j <= last; ++j)
        if (pass.Counts(j))
            AddRowSums(pass, r, j);
    FinishRowSums(pass, r, s);
}

void AverageStationRow(Pass& pass, int s) {
    StationRowSums r;
    AverageStationRow(pass, s, r);
}

// Station cell sums, gathered profile by profile from the cell table loaded in pass.cells.
// Directions are averaged as unit vectors.
void BeginCellSums(const Pass& pass, StationCellSums& c, int s) {
    c.rows = static_cast<std::size_t>(pass.OfStation(s).rows);
    const std::size_t n = c.rows * pass.cells.size();
    c.sum.assign(n, 0.0);
    c.count.assign(n, 0);
    c.total.assign(n, 0);
    c.added = 0;
    c.directions.assign(pass.cf.direction >= 0 ? c.rows : 0, HeadingAverage());
}

void FoldCellCounts(StationCellSums& c) {
    FlushCounts(c.count.data(), c.count.size(), c.total.data());
    c.added = 0;
}

void AddCellSums(const Pass& pass, StationCellSums& c) {
    if (c.added == 255)
        FoldCellCounts(c);
    for (std::size_t k = 0; k < pass.cells.size(); ++k)
        AccumulateValid(pass.cells[k].v, pass.cells[k].m, c.rows, c.sum.data() + k * c.rows,
                        c.count.data() + k * c.rows);
    if (pass.cf.direction >= 0 && !c.directions.empty()) {
        const ColumnRef d = pass.cells[static_cast<std::size_t>(pass.cf.direction)];
        for (std::size_t r = 0; r < c.rows; ++r)
            if (d.m[r] == kMaskValid)
                c.directions[r].Add(d.v[r]);
    }
    ++c.added;
}

// Station cell table s from its sums; more profiles may be added after.
void FinishCellSums(Pass& pass, StationCellSums& c, int s, std::vector<ColumnRef>& out) {
    FoldCellCounts(c);
    pass.store.StationCellColumns(s, out);
    for (std::size_t k = 0; k < out.size(); ++k)
        FinishMeans(c.sum.data() + k * c.rows, c.total.data() + k * c.rows, c.rows, out[k].v,
                    out[k].m);
    if (pass.cf.direction >= 0 && !c.directions.empty()) {
        const ColumnRef d = out[static_cast<std::size_t>(pass.cf.direction)];
        for (std::size_t r = 0; r < c.rows; ++r)
            if (const std::optional<double> mean = c.directions[r].Mean())
                d.v[r] = *mean;
    }
}

// The sums of one station's cells and the table they go to, for a pass over many stations.
class StationCellMeans {
  public:
    // The column count must equal the size of pass.cells, because Add walks both with one index.
    // An object serves one station after another: Begin, one Add per profile, then Finish, with no
    // other station in between.
    explicit StationCellMeans(std::size_t columns) : columns_(columns) {}

    void Begin(Pass& pass, int s) {
        station_ = s;
        BeginCellSums(pass, sums_, s);
    }
    // Adds the cell table currently loaded in pass.cells.
    void Add(const Pass& pass) { AddCellSums(pass, sums_); }
    void Finish(Pass& pass) { FinishCellSums(pass, sums_, station_, columns_); }
    StationCellSums& Sums() { return sums_; }

  private:
    std::vector<ColumnRef> columns_;
    StationCellSums sums_;
    int station_ = -1;
};

// Station cell table s: the means of the valid processed cells over the station's profiles.
void AverageStationCells(Pass& pass, int s, StationCellMeans& means) {
    if (s < 0 || s >= pass.stationRows)
        return;
    const auto [first, last] = pass.Profiles(s);
    means.Begin(pass, s);
    for (int j = first; j <= last; ++j) {
        if (!pass.Counts(j))
            continue;
        pass.store.CellColumns(j, pass.cells);
        means.Add(pass);
    }
    means.Finish(pass);
}

// The measured layer of a station row, as its evaluation found it.
std::pair<double, double> MeasuredLayer(const Pass& pass, int s) {
    if (!(pass.Stat(pass.pf.waterDepth, s) > 0.0))
        return {0.0, 0.0};
    const double sensor = pass.Stat(pass.pf.sensorDepth, s);
    const int n = TruncateToInt(pass.Stat(pass.pf.validCells, s));
    const bool sw = pass.Stat(pass.pf.validSwCells, s) != 0.0;
    const CellGeometry& g = pass.OfStation(s).g;
    return {sensor + (sw ? g.Os : g.N), sensor + g.N + n * g.W};
}

void StoreVelocity(Pass& pass, int column, int s, const Velocity2& v) {
    pass.SetStat(column, s, v.x, v.mask);
    // The test matters: for a missing field column is -1, and column + 1 would write y into column
    // 0, which belongs to another field.
    if (column >= 0)
        pass.SetStat(column + 1, s, v.y, v.mask);
}

// Steps 3 to 14 for station s.
void EvaluateStation(Pass& pass, int s, std::vector<ColumnRef>& stationCells) {
    if (s < 0 || s >= pass.stationRows)
        return;
    const ProfileFields& pf = pass.pf;
    const CellFields& cf = pass.cf;
    const CellSetup& setup = pass.OfStation(s);
    pass.store.StationCellColumns(s, stationCells);

    StationProfileInputs in;
    in.waterDepth = pass.Stat(pf.waterDepth, s);
    in.sensorDepth = pass.Stat(pf.sensorDepth, s);
    in.iceDepth = pass.Stat(pf.iceDepth, s);
    in.slushDepth = pass.Stat(pf.slushDepth, s);
    in.surfaceType = pass.Stat(pf.surfaceType, s);
    in.velCorrFactor = pass.Stat(pf.velCorrFactor, s, 1.0);
    double bt[4] = {0, 0, 0, 0};
    std::uint8_t btMask[4] = {0, 0, 0, 0};
    const int btBeams = pf.btDepth >= 0 ? std::min(pf.btDepthBeams, 4) : 0;
    for (int b = 0; b < btBeams; ++b) {
        bt[b] = pass.station[static_cast<std::size_t>(pf.btDepth + b)].v[s];
        btMask[b] = pass.station[static_cast<std::size_t>(pf.btDepth + b)].m[s];
    }
    in.btDepth = std::span<const double>(bt, static_cast<std::size_t>(btBeams));
    in.btDepthMask = std::span<const std::uint8_t>(btMask, static_cast<std::size_t>(btBeams));

    StationVelocityRecord r;
    r.mean = {kMissingValue, kMissingValue, 0};
    if (cf.velocity >= 0 && cf.velocityBeams >= 2 && cf.snr >= 0) {
        StationCellsView view;
        view.rows = setup.rows;
        view.shallowWaterRow = setup.swRow;
        view.x = stationCells[static_cast<std::size_t>(cf.velocity)];
        view.y = stationCells[static_cast<std::size_t>(cf.velocity + 1)];
        view.snr = std::span<const ColumnRef>(stationCells.data() + cf.snr,
                                              static_cast<std::size_t>(cf.snrBeams));
        r = EvaluateStationProfile(in, view, setup.p, setup.g, setup.p.shallowWater.maxSwVelocity);
    }

    pass.SetStat(pf.validCells, s, r.cellsUsed);
    pass.SetStat(pf.validSwCells, s, r.shallowWaterUsed);
    pass.SetStat(pf.totalValidCells, s, r.cellsUsed + r.shallowWaterUsed);
    StoreVelocity(pass, pf.topVel, s, r.top);
    StoreVelocity(pass, pf.middleVel, s, r.middle);
    StoreVelocity(pass, pf.bottomVel, s, r.bottom);
    StoreVelocity(pass, pf.meanPrfVel, s, r.mean);
    const StationSpeeds sp = DeriveStationSpeeds(r, pass.p.transectAzimuth);
    pass.SetStat(pf.meanPrfSpeed, s, sp.meanSpeed, sp.mask);
    pass.SetStat(pf.meanPrfDir, s, sp.meanDirection, sp.mask);
    pass.SetStat(pf.corrTop, s, sp.corrTop, sp.mask);
    pass.SetStat(pf.corrMiddle, s, sp.corrMiddle, sp.mask);
    pass.SetStat(pf.corrBottom, s, sp.corrBottom, sp.mask);
    pass.SetStat(pf.corrMean, s, sp.corrMean, sp.mask);
    StoreVelocity(pass, pf.corrMeanVel, s, {sp.corrMean, sp.corrMeanAlong, sp.mask});
}

// Steps 5 to 10 of the discharge for every station row.
void StationDischarges(Pass& pass) {
    const ProfileFields& pf = pass.pf;
    const int n = pass.stationRows;
    std::vector<StationDischargeInput> in(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s) {
        StationDischargeInput& d = in[static_cast<std::size_t>(s)];
        d.isEdge = pass.Stat(pf.isEdge, s) > 0.5;
        d.waterDepth = pass.Stat(pf.waterDepth, s);
        d.iceDepth = pass.Stat(pf.iceDepth, s);
        d.slushDepth = pass.Stat(pf.slushDepth, s);
        d.surfaceType = pass.Stat(pf.surfaceType, s);
        d.stripStart = pass.Stat(pf.start, s);
        d.stripEnd = pass.Stat(pf.end, s);
        std::tie(d.topOfMeasured, d.bottomOfMeasured) = MeasuredLayer(pass, s);
        d.corrTop = pass.Stat(pf.corrTop, s);
        d.corrMiddle = pass.Stat(pf.corrMiddle, s);
        d.corrBottom = pass.Stat(pf.corrBottom, s);
        d.corrMean = pass.Stat(pf.corrMean, s);
    }
    // All station rows go into one call, even when a single station changed, so that results
    // relating a station to the whole section, such as its percentage, agree with each other.
    const std::vector<StationDischarge> q = ComputeStationDischarges(in, pass.p.ratedDischarge);
    for (int s = 0; s < n; ++s) {
        const StationDischarge& d = q[static_cast<std::size_t>(s)];
        pass.SetStat(pf.area, s, d.area.value, d.area.mask);
        pass.SetStat(pf.dischargeTop, s, d.top.value, d.top.mask);
        pass.SetStat(pf.dischargeMiddle, s, d.middle.value, d.middle.mask);
        pass.SetStat(pf.dischargeBottom, s, d.bottom.value, d.bottom.mask);
        pass.SetStat(pf.dischargeTotal, s, d.total.value, d.total.mask);
        pass.SetStat(pf.percent, s, d.percent.value, d.percent.mask);
        pass.SetStat(pf.flowOnWidth, s, d.flowOnWidth.value, d.flowOnWidth.mask);
    }
}

// The station steps; cells of the stations marked in averaged are already averaged, and the
// rows of those marked in rowsKept too.
void StationSteps(Pass& pass, const std::vector<bool>& averaged = {},
                  const std::vector<bool>& rowsKept = {}) {
    std::vector<ColumnRef> stationCells(pass.cells.size());
    StationCellMeans means(pass.cells.size());
    const int n = std::min(pass.stationRows, static_cast<int>(pass.stations.size()));
    for (int s = 0; s < n; ++s) {
        if (static_cast<std::size_t>(s) >= rowsKept.size() ||
            !rowsKept[static_cast<std::size_t>(s)])
            AverageStationRow(pass, s);
        if (static_cast<std::size_t>(s) >= averaged.size() ||
            !averaged[static_cast<std::size_t>(s)])
            AverageStationCells(pass, s, means);
    }
    for (int s = 0; s < n; ++s)
        EvaluateStation(pass, s, stationCells);
    StationDischarges(pass);
    pass.store.SetLocationDrawStyle(pass.p.startEdge);
}

// What every part of a pass over a profile range shares.
struct ProfileWork {
    // Profile j is found at owner[j - first]. This stays the first profile of the whole pass, also
    // for a worker whose own part begins further on.
    int first;                       // first profile of the pass
    const std::vector<int>& owner;   // station of each profile of the pass, -1 for none
    // Indexed by station, unlike owner. The references point to vectors in
    // ComputeProfilesAndStations, which waits for its workers before they go out of scope.
    const std::vector<bool>& fused;  // stations averaged as their profiles are processed
    const std::vector<int>& results;
};

// Profiles lo .. hi: cells loaded, corrected and prepared, and the fused stations among them
// averaged.
void ProcessRange(Pass& pass, const ProfileWork& work, int lo, int hi) {
    StationCellMeans means(pass.cells.size());
    for (int j = lo; j <= hi; ++j) {
        pass.LoadRawCells(j);
        CorrectVelocities(pass, j);
        PrepareProfile(pass, j, work.results);
        const int s = work.owner[static_cast<std::size_t>(j - work.first)];
        if (s < 0 || !work.fused[static_cast<std::size_t>(s)])
            continue;
        const StationRange& r = pass.stations[static_cast<std::size_t>(s)];
        if (j == r.start)
            means.Begin(pass, s);
        if (pass.Counts(j))
            means.Add(pass);
        if (j == r.end)
            means.Finish(pass);
    }
}

// The cores this process may run on: a process held to one core gains nothing from workers.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
    // hardware_concurrency may return 0 when the number is not known; SplitForWorkers raises that
    // to one part.
    return static_cast<int>(std::thread::hardware_concurrency());
}

// Where the profiles first .. last are cut for the workers: the first profile of each part,
// then last + 1. A cut never falls inside a fused station. Small passes stay in one part.
std::vector<int> SplitForWorkers(const Pass& pass, const ProfileWork& work, int last) {
    constexpr int kProfilesPerWorker = 256;
    const int count = last - work.first + 1;
    // The integer division asks for 256 profiles per part: 700 profiles make two parts even on
    // eight cores, and fewer than 512 stay in one.
    const int parts = std::clamp(UsableCores(), 1, std::max(count / kProfilesPerWorker, 1));
    std::vector<int> cuts{work.first};
    for (int w = 1; w < parts; ++w) {
        // Even cuts: 1000 profiles from 0 on in three parts are cut at 333 and 666. The wide type
        // keeps count * w from overflowing, and the maximum keeps the cuts rising after an earlier
        // one was moved.
        int cut = std::max(work.first + static_cast<int>(static_cast<long long>(count) * w / parts),
                           cuts.back() + 1);
        const int s = cut <= last ? work.owner[static_cast<std::size_t>(cut - work.first)] : -1;
        if (s >= 0 && work.fused[static_cast<std::size_t>(s)]) {
            const StationRange& r = pass.stations[static_cast<std::size_t>(s)];
            // The cut moves behind the station: at 333, inside a station of 300 to 400, it becomes
            // 401. A cut exactly at 300 stays, since the station then begins a part.
            if (cut > r.start)
                cut = r.end + 1;
        }
        // A fused station that reaches the last profile pushes the cut past the end; the part
        // before it then takes all that is left.
        if (cut > last)
            break;
        cuts.push_back(cut);
    }
    cuts.push_back(last + 1);
    return cuts;
}

}  // namespace

void ComputeProfilesAndStations(ProcessingStore& store, const ProcessingParams& p, int first,
                                int count, OutsideRange outside) {
    if (count <= 0)
        return;
    store.SortStations();
    if (StationSums* sums = store.AppendSums())
        sums->Clear();
    Pass pass(store, p);
    pass.LoadStations();
    first = std::max(first, 0);
    const int last = std::min(first + count, pass.profiles) - 1;
    if (first > last) {
        StationSteps(pass);
        return;
    }

    const std::vector<int> results = pass.pf.ResultColumns();

    // Stations wholly inside the range, holding no profile of another station, are averaged
    // while their cells are fresh.
    const int n = std::min(pass.stationRows, static_cast<int>(pass.stations.size()));
    std::vector<int> owner(static_cast<std::size_t>(last - first + 1), -1);
    std::vector<bool> fused(static_cast<std::size_t>(std::max(n, 0)), false);
    for (int s = 0; s < n; ++s) {
        const StationRange& r = pass.stations[static_cast<std::size_t>(s)];
        if (!r.HasProfiles() || r.start < first || r.end > last)
            continue;
        fused[static_cast<std::size_t>(s)] = true;
        for (int j = r.start; j <= r.end; ++j) {
            int& o = owner[static_cast<std::size_t>(j - first)];
            if (o >= 0)
                fused[static_cast<std::size_t>(o)] = fused[static_cast<std::size_t>(s)] = false;
            o = s;
        }
    }
    // Overrides touch only the profile rows; cells are copied profile by profile, so that
    // they are processed and averaged while the copy is still in the cache.
    store.CopyRawProfileRows(first, last - first + 1);
    store.ApplyOverrides(first, last - first + 1);
    const ProfileWork work{first, owner, fused, results};
    const std::vector<int> cuts = SplitForWorkers(pass, work, last);
    if (cuts.size() <= 2) {
        ProcessRange(pass, work, first, last);
    } else {
        // Profiles are independent and every averaged station lies in one part: each worker
        // writes only its own profiles' rows and cells and its own stations' means.
        std::vector<std::exception_ptr> failures(cuts.size() - 1);
        {
            std::vector<std::jthread> workers;
            for (std::size_t w = 1; w + 1 < cuts.size(); ++w) {
                workers.emplace_back([&, w] {
                    try {
                        Pass own(store, p);
                        own.stations = pass.stations;
                        own.leftOut = pass.leftOut;
                        own.setups = pass.setups;
                        own.stationSetup = pass.stationSetup;
                        own.profileSetup = pass.profileSetup;
                        ProcessRange(own, work, cuts[w], cuts[w + 1] - 1);
                    } catch (...) {
                        failures[w] = std::current_exception();
                    }
                });
            }
            ProcessRange(pass, work, cuts[0], cuts[1] - 1);
        }
        for (const std::exception_ptr& e : failures)
            if (e)
                std::rethrow_exception(e);
    }
    // Every profile's strip: a new station (an edge entry processed alone) moves the strips
    // of its neighbours' profiles too.
    std::vector<bool> moved(static_cast<std::size_t>(std::max(n, 0)), false);
    SetStrips(pass, 0, pass.profiles - 1, &moved);
    std::vector<bool> averaged = fused;
    std::vector<bool> rowsKept;
    if (outside == OutsideRange::Current) {
        // A station with none of the range's profiles and no strip moved has the rows and
        // cells it had: its means are those a pass over every profile writes.
        rowsKept.assign(averaged.size(), false);
        for (int s = 0; s < n; ++s) {
            const auto [a, b] = pass.Profiles(s);
            const auto i = static_cast<std::size_t>(s);
            if (a <= b && (b < first || a > last)) {
                averaged[i] = true;
                rowsKept[i] = !moved[i];
            }
        }
    }
    StationSteps(pass, averaged, rowsKept);
}

void ProcessAppendedProfile(ProcessingStore& store, const ProcessingParams& p) {
    const int k = store.ProfileCount() - 1;
    if (k < 0)
        return;
    const std::vector<StationRange> before = store.Stations();
    store.SortStations();
    Pass pass(store, p);
    pass.LoadStations();
    if (pass.stations != before) {
        // A new order moves station rows: every station is redone.
        ComputeProfilesAndStations(store, p, 0, pass.profiles);
        return;
    }
    store.CopyRawProfileRows(k, 1);
    store.ApplyOverrides(k, 1);
    pass.LoadRawCells(k);
    CorrectVelocities(pass, k);
    PrepareProfile(pass, k, pass.pf.ResultColumns());

    // The new profile can change its own station's means and, through that station's first
    // location and the station count, the strips of its neighbours.
    const int s = pass.StationOf(k);
    std::vector<ColumnRef> stationCells(pass.cells.size());
    StationSums* sums = store.AppendSums();
    if (s < 0) {
        SetStrips(pass, k, k);
        if (sums)
            sums->Clear();
    } else {
        const auto [first, last] = pass.Profiles(s);
        if (sums && sums->station == s && sums->first == first && sums->last == k - 1 &&
            last == k) {
            // A later profile of the station: the station's first location and the station
            // count are as they were, so only the new profile's strip is new, and its values
            // are added to the sums of the profiles before it.
            SetStrips(pass, k, k);
            if (pass.Counts(k)) {
                AddRowSums(pass, sums->row, k);
                AddCellSums(pass, sums->cells);
            }
            FinishRowSums(pass, sums->row, s);
            FinishCellSums(pass, sums->cells, s, stationCells);
            sums->last = k;
        } else {
            StationRowSums row;
            StationCellMeans means(pass.cells.size());
            for (int t = s - 1; t <= s + 1; ++t) {
                SetStationStrips(pass, t);
                AverageStationRow(pass, t, t == s && sums ? sums->row : row);
            }
            AverageStationCells(pass, s, means);
            if (sums) {
                sums->cells = std::move(means.Sums());
                sums->station = s;
                sums->first = first;
                sums->last = last;
            }
        }
        for (int t = s - 1; t <= s + 1; ++t)
            EvaluateStation(pass, t, stationCells);
    }
    StationDischarges(pass);
    store.SetLocationDrawStyle(p.startEdge);
}

void UpdateStations(ProcessingStore& store, const ProcessingParams& p) {
    store.SortStations();
    if (StationSums* sums = store.AppendSums())
        sums->Clear();
    Pass pass(store, p);
    pass.LoadStations();
    const std::vector<int> results = pass.pf.ResultColumns();
    for (int j = 0; j < pass.profiles; ++j) {
        store.CellColumns(j, pass.cells);
        PrepareProfile(pass, j, results);
    }
    if (pass.profiles > 0)
        SetStrips(pass, 0, pass.profiles - 1);
    StationSteps(pass);
}

UncertaintyPair EstimateUncertainty(ProcessingStore& store, const ProcessingParams& p) {
    Pass pass(store, p);
    pass.LoadStations();
    const ProfileFields& pf = pass.pf;
    const CellFields& cf = pass.cf;
    const int n = pass.stationRows;
    std::vector<IsoStation> iso(static_cast<std::size_t>(n));
    std::vector<VarianceStation> nn(static_cast<std::size_t>(n));
    std::vector<ColumnRef> stationCells(pass.cells.size());
    std::vector<double> sw1, sw2, sd1, sd2;
    for (int s = 0; s < n; ++s) {
        IsoStation& a = iso[static_cast<std::size_t>(s)];
        VarianceStation& b = nn[static_cast<std::size_t>(s)];
        a.discharge = b.discharge = pass.Stat(pf.dischargeTotal, s);
        a.waterDepth = pass.Stat(pf.waterDepth, s);
        b.depth = a.waterDepth - IceBottom(pass.Stat(pf.surfaceType, s), pass.Stat(pf.iceDepth, s),
                                           pass.Stat(pf.slushDepth, s));
        a.totalValidCells = pass.Stat(pf.totalValidCells, s);
        b.location = pass.Stat(pf.location, s);
        const double v = pass.Stat(pf.corrMean, s);
        b.speed = v;
        b.hasSpeed = pf.corrMean >= 0 &&
                     pass.station[static_cast<std::size_t>(pf.corrMean)].m[s] == kMaskValid;
        if (s <= 0 || s >= n - 1 || s >= static_cast<int>(pass.stations.size()))
            continue;
        const auto [first, last] = pass.Profiles(s);
        int m = 0;
        for (int j = first; j <= last; ++j)
            m += pass.Counts(j) ? 1 : 0;
        const int nv = TruncateToInt(pass.Stat(pf.validCells, s));
        const int ns = TruncateToInt(pass.Stat(pf.validSwCells, s));
        sw1.clear();
        sw2.clear();
        sd1.clear();
        sd2.clear();
        const CellSetup& setup = pass.OfStation(s);
        if (ns != 0 && setup.swRow && cf.velocity >= 0 && cf.velocityBeams >= 2) {
            for (int j = first; j <= last; ++j) {
                if (!pass.Counts(j))
                    continue;
                store.CellColumns(j, pass.cells);
                const ColumnRef x = pass.cells[static_cast<std::size_t>(cf.velocity)];
                const ColumnRef y = pass.cells[static_cast<std::size_t>(cf.velocity + 1)];
                sw1.push_back(x.m[0] == kMaskValid ? x.v[0] : kMissingValue);
                sw2.push_back(y.m[0] == kMaskValid ? y.v[0] : kMissingValue);
            }
        }
        if (nv >= 1 && cf.stdDev >= 0 && cf.stdDevBeams >= 2) {
            store.StationCellColumns(s, stationCells);
            const ColumnRef e1 = stationCells[static_cast<std::size_t>(cf.stdDev)];
            const ColumnRef e2 = stationCells[static_cast<std::size_t>(cf.stdDev + 1)];
            const int firstRow = setup.swRow ? 1 : 0;
            for (int r = 0; r < nv && firstRow + r < setup.rows; ++r) {
                sd1.push_back(e1.v[firstRow + r]);
                sd2.push_back(e2.v[firstRow + r]);
            }
        }
        a.randomVelocity = RandomVelocityUncertainty(v, std::max(m, 0), nv, ns, sw1, sw2, sd1, sd2);
    }
    return {IsoUncertainty(iso), InterpolatedVarianceUncertainty(nn)};
}

void ComputeUncertainty(ProcessingStore& store, const ProcessingParams& p, Collection& target) {
    const UncertaintyPair u = EstimateUncertainty(store, p);
    WriteUncertainty(target, u.iso, u.nn);
}

ProfileCurves ProfileCurve(ProcessingStore& store, const ProcessingParams& p, int station,
                           int points, double velocityFactor, double depthFactor) {
    Pass pass(store, p);
    if (station < 0 || station >= pass.stationRows)
        return {};
    pass.LoadStations();
    const CellSetup& setup = pass.OfStation(station);
    const ProfileFields& pf = pass.pf;
    ProfileCurveInputs in;
    in.waterDepth = pass.Stat(pf.waterDepth, station);
    in.iceDepth = pass.Stat(pf.iceDepth, station);
    in.slushDepth = pass.Stat(pf.slushDepth, station);
    in.surfaceType = pass.Stat(pf.surfaceType, station);
    in.sensorDepth = pass.Stat(pf.sensorDepth, station);
    in.validCells = pass.Stat(pf.validCells, station);
    in.validSwCells = pass.Stat(pf.validSwCells, station);
    in.corrTopSpeed = pass.Stat(pf.corrTop, station);
    in.corrBottomSpeed = pass.Stat(pf.corrBottom, station);
    return MakeProfileCurves(in, setup.p, setup.g, points, velocityFactor, depthFactor);
}

}  // namespace tarvik
