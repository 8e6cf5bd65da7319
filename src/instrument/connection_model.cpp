#include "instrument/connection_model.h"

#include <algorithm>
#include <cmath>

#include "components/text_format.h"
#include "instrument/headless_connection_dialog.h"

namespace tarvik {
namespace {

constexpr const char* kNode = "ConnectSerialDialog";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

ConnectionModel::ConnectionModel(ILink& link, CollectionPtr settings, int defaultBaudRate,
                                 PortFactory open)
    : link_(link),
      settings_(settings ? std::move(settings) : Collection::Create()),
      default_baud_rate_(defaultBaudRate > 0 ? defaultBaudRate : 9600),
      open_(std::move(open)) {}

ConnectionValues ConnectionModel::Load() const {
    ConnectionValues v;
    const CollectionPtr node = settings_->IsNode(kNode) ? settings_->At(kNode) : nullptr;
    v.port = node ? node->Read<std::string>("Port", "") : std::string();
    const int stored = node ? node->Read<std::int32_t>("BaudRate", default_baud_rate_) : 0;
    v.baudRate = std::to_string(stored > 0 ? stored : default_baud_rate_);
    return v;
}

ConnectionView ConnectionModel::View(const ConnectionValues& values) const {
    ConnectionView view;
    view.rates.assign(std::begin(kConnectionRates), std::end(kConnectionRates));
    const int rate = RateOf(values.baudRate);
    if (std::find(view.rates.begin(), view.rates.end(), rate) == view.rates.end())
        view.rates.push_back(rate);
    return view;
}

int ConnectionModel::RateOf(const std::string& text) const {
    const std::optional<double> rate = LeadingFiniteNumber(text);
    if (!rate || *rate < 1 || *rate > 4'000'000)
        return default_baud_rate_;
    return static_cast<int>(std::lround(*rate));
}

SaveResult ConnectionModel::Save(const ConnectionValues& values) {
    const std::string device = Trimmed(values.port);
    if (device.empty())
        return FieldProblem{kConnectionPort, kNoPortChosen};
    const int rate = RateOf(values.baudRate);
    std::string error;
    if (!OpenLinkOnPort(link_, device, rate, default_baud_rate_, error, open_))
        return FieldProblem{kConnectionPort, error};
    const CollectionPtr node = settings_->CreateNode(kNode);
    node->SetItem("Port", Variant(device));
    node->SetItem("BaudRate", Variant(std::int32_t{rate}));
    return std::nullopt;
}

}  // namespace tarvik
