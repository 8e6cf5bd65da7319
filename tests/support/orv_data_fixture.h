/*
 * Sets up a data document from a short description of an instrument and feeds it encoded records.
 * MakeDocument turns an InstrumentShape into a system tree and sizes the field tables from the
 * configuration the document then reports. PlainRecord builds a record from a shape, and Append
 * encodes it with the document's own configuration, so document and record should be made from the
 * same shape.
 */
#pragma once
// A data document configured like an instrument, and records for it built with the record
// encoder.
#include <cstdint>
#include <memory>
#include <vector>

#include "instrument/sample_record.h"
#include "processing/orv_processed_data.h"

namespace tarvik::test {

struct InstrumentShape {
    int beams = 3;
    int cells = 4;
    int bottomTrack = 2;
    int pcMode = 0;
    int firmware = 90;
    bool ctd = true;
    bool gps = true;
    bool ext = true;
    int profilesPerBurst = 5;
};

// The instrument system tree of that shape ("Conf", "Setup", "Options").
inline CollectionPtr MakeSystemTree(const InstrumentShape& s) {
    auto system = Collection::Create();
    auto conf = system->CreateNode("Conf");
    conf->SetItem("NumberOfBeams", Variant(static_cast<std::uint8_t>(s.beams)));
    conf->SetItem("SoftwareVersion", Variant(static_cast<std::uint8_t>(s.firmware)));
    // The flags are stored as bytes, 0 or 1, not as booleans.
    conf->SetItem("CtdSensorInstalled", Variant(static_cast<std::uint8_t>(s.ctd)));
    conf->SetItem("ExtSensorInstalled", Variant(static_cast<std::uint8_t>(s.ext)));
    auto setup = system->CreateNode("Setup");
    setup->SetItem("NumberOfCells", Variant(static_cast<std::int32_t>(s.cells)));
    setup->SetItem("PCMode", Variant(static_cast<std::uint8_t>(s.pcMode)));
    setup->SetItem("ProfilesPerBurst", Variant(static_cast<std::int32_t>(s.profilesPerBurst)));
    auto options = system->CreateNode("Options");
    options->SetItem("BottomTrack", Variant(static_cast<std::uint8_t>(s.bottomTrack)));
    options->SetItem("GpsDataPresent", Variant(static_cast<std::uint8_t>(s.gps)));
    return system;
}

// A document reset and with its field tables built for the shape.
inline std::unique_ptr<COrvProcessedData> MakeDocument(const InstrumentShape& s = {}) {
    auto data = std::make_unique<COrvProcessedData>();
    // The trees go in before Configuration() is read, because the table sizes below come from that
    // configuration and not from the shape directly.
    data->SetInstrumentTrees(MakeSystemTree(s), Collection::Create());
    data->Reset();
    const auto& c = data->Configuration();
    data->BuildFieldTables(0, static_cast<std::size_t>(c.CellRows()), c.beams, c.bottomTrackMode);
    // A constant clock keeps anything taken from it the same on every run.
    data->SetClock([] { return 45000.5; });
    return data;
}

// A plain record: every cell velocity v mm/s, bottom found.
inline SampleRecord PlainRecord(const InstrumentShape& s, std::int16_t v = 100) {
    SampleRecord r;
    r.btStatus = 1;
    // Four depths are set whatever the number of beams, unlike the arrays below, which follow the
    // shape.
    r.btDepth = {300, 300, 300, 300};
    // Indexed by beam, then cell: the default shape gives 3 vectors of 4 values. The error and
    // amplitude arrays share this layout.
    r.velocity.assign(static_cast<std::size_t>(s.beams),
                      std::vector<std::int16_t>(static_cast<std::size_t>(s.cells), v));
    r.stdError.assign(static_cast<std::size_t>(s.beams),
                      std::vector<std::uint8_t>(static_cast<std::size_t>(s.cells), 10));
    r.amplitude.assign(static_cast<std::size_t>(s.beams),
                       std::vector<std::uint8_t>(static_cast<std::size_t>(s.cells), 80));
    return r;
}

inline void Append(COrvProcessedData& data, const SampleRecord& r) {
    const auto bytes = EncodeSampleRecord(r, data.Configuration());
    data.AppendSample(bytes);
}

}  // namespace tarvik::test
