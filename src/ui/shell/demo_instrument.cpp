/*
 * Runs the instrument simulator in a fresh temporary folder and swaps the Port and BaudRate of the
 * connection settings for the simulator's own. The old values stay in this object until
 * RestoreSettings writes them back. The destructor stops the simulator but leaves the settings
 * alone, so RestoreSettings has to be called separately.
 */
#include "ui/shell/demo_instrument.h"

#include <stdlib.h>

#include <cstdio>

#include "app/application.h"

namespace tarvik::ui {
namespace {

CollectionPtr DialogNode(Application& app) {
    return app.Settings()
        ->CreateNode("Communications")
        ->CreateNode("ORV")
        ->CreateNode("ConnectSerialDialog");
}

}  // namespace

DemoInstrument::~DemoInstrument() {
    simulator_.Stop();
}

bool DemoInstrument::Start(Application& app) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "tarvik-demo-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable
    // buffer and afterwards holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = "Unable to make a folder for the instrument simulator.";
        return false;
    }
    work_ = pattern;
    // Ten times real time: a station of the example river takes seconds, not minutes.
    if (!simulator_.Start(sim::FindSimulator(), {"--speed", "10"}, work_)) {
        error_ = simulator_.Error();
        return false;
    }
    const CollectionPtr node = DialogNode(app);
    // An empty Variant stands for a key that was absent, which tells RestoreSettings to delete the
    // key instead of writing a value.
    saved_port_ = node->Has("Port") ? node->Item("Port") : Variant();
    saved_baud_ = node->Has("BaudRate") ? node->Item("BaudRate") : Variant();
    node->SetItem("Port", Variant(simulator_.Device()));
    node->SetItem("BaudRate", Variant(std::int32_t{9600}));
    // Set last, so a failed Start leaves the settings untouched and both MoveTo and
    // RestoreSettings do nothing.
    running_ = true;
    return true;
}

bool DemoInstrument::MoveTo(double distance) {
    if (!running_)
        return false;
    char text[64];
    // Three decimals are sent: 12.5 becomes "move 12.500".
    std::snprintf(text, sizeof text, "move %.3f", distance);
    const auto reply = simulator_.Control(text);
    // Tests the start of the reply, so text after "OK" is accepted; no reply at all counts as
    // failure.
    return reply && reply->rfind("OK", 0) == 0;
}

void DemoInstrument::RestoreSettings(Application& app) {
    if (!running_)
        return;
    const CollectionPtr node = DialogNode(app);
    if (saved_port_.IsEmpty())
        node->Delete("Port");
    else
        node->SetItem("Port", saved_port_);
    if (saved_baud_.IsEmpty())
        node->Delete("BaudRate");
    else
        node->SetItem("BaudRate", saved_baud_);
}

}  // namespace tarvik::ui
