#pragma once
// The sample-data change notification: a multicast event with a code and two arguments.
// A new handler goes to the front of the list and raising calls from the front, so the handler
// registered last runs first; the value returned is that of the handler registered first.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarvik {

enum SampleDataEventCode : int {
    kEventStationOrStage = 1,  // the selected station or the workflow stage changed
    kEventDataSet = 2,         // the whole data document changed; views reload
    kEventSampleAppended = 3,  // a sample was appended and processed
    kEventFieldSettings = 7,   // display settings of one field (field index, table kind)
    kEventAllSettings = 8,     // all display settings changed
};

class CSampleData {
  public:
    using Handler = std::function<std::int32_t(int code, std::int32_t arg1, std::int32_t arg2)>;

    // Registers a handler; returns a cookie for Unadvise.
    int Advise(Handler handler);
    void Unadvise(int cookie);
    int HandlerCount() const { return static_cast<int>(handlers_.size()); }

    // Calls every handler; 0 when there is none. Handlers may unadvise while being called.
    std::int32_t OnSampleDataEvent(int code, std::int32_t arg1, std::int32_t arg2);

  private:
    struct Entry {
        int cookie;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> handlers_;  // front first
    int nextCookie_ = 1;
};

}  // namespace tarvik
