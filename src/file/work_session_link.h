#pragma once
// What the work session needs of the instrument communicator. The communicator implements it
// (or an adapter does); the work session only calls it.
#include <string>

namespace tarvik {

class IWorkSessionLink {
  public:
    virtual ~IWorkSessionLink() = default;
    // Connects if need be and writes the setup to the instrument.
    virtual bool WriteSetup() = 0;
    virtual bool StartCollection() = 0;
    virtual bool StopCollection() = 0;
    virtual bool IsCollecting() const = 0;
    virtual std::string LastError() const = 0;
    // Hands up to `maximum` framed records to the data document; returns how many.
    virtual int TakeRecords(int maximum) = 0;
};

}  // namespace tarvik
