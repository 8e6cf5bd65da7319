#pragma once
// The error raised by a failing call on one of the outside components (collections, storage,
// link components). The program's own code reports failure by a boolean and a last-error text;
// this type is for the components it only calls, and is caught at the command level.
#include <stdexcept>
#include <string>

namespace tarvik {

enum class ComponentStatus {
    InvalidArgument,  // bad index, wrong item kind, out-of-range position
    NotFound,         // no item, element or stream of that name
    Io,               // the operating system refused a read or write
    Format,           // stored data is not in the expected layout
    Unsupported,      // the operation is not available in this state
};

class ComponentError : public std::runtime_error {
  public:
    ComponentError(ComponentStatus status, const std::string& what)
        : std::runtime_error(what), status_(status) {}
    ComponentStatus status() const noexcept { return status_; }

  private:
    ComponentStatus status_;
};

}  // namespace tarvik
