#pragma once
// What the communicator needs of the data document: the record layout before collecting, and a
// place for each framed record. The document implements it; the communicator only calls it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "instrument/record_configuration.h"

namespace tarvik {

class ISampleSink {
  public:
    virtual ~ISampleSink() = default;
    // Empties the document before a new instrument configuration is read.
    virtual void Reset() = 0;
    // Rereads the record layout from the instrument settings.
    virtual void ReadParameters() = 0;
    virtual const RecordConfiguration& Configuration() const = 0;
    virtual std::size_t RecordSize() const = 0;
    // A framed record; one of the wrong length is the sink's to drop.
    virtual void AppendSample(std::span<const std::uint8_t> record) = 0;
    // A record refused before it reached AppendSample.
    virtual void CountRefusedRecord() = 0;
};

}  // namespace tarvik
