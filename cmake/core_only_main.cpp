// Links the core library alone, proving it needs no user-interface or test code. Run by hand it
// writes a small program-settings tree to the per-user settings file and reads it back.
#include <cstdio>

#include "components/collection.h"

namespace {

void Print(const tarvik::Collection& node, int depth) {
    for (const auto& item : node.Items()) {
        std::printf("%*s%s", depth * 2, "", item.name.c_str());
        if (item.node) {
            std::printf("\n");
            Print(*item.node, depth + 1);
        } else {
            std::printf(" = %s (type %u)\n", item.value.ToText().c_str(),
                        static_cast<unsigned>(item.value.Type()));
        }
    }
}

}  // namespace

int main() {
    auto tree = tarvik::Collection::Create();
    auto display = tree->CreateNode("Display");
    display->SetItem("UnitSystem", tarvik::Variant(std::uint8_t{1}));
    display->SetItem("LocationName", tarvik::Variant("Location"));
    tree->CreateNode("Measurement")->SetItem("RatedDischargeInM3", tarvik::Variant(12.5));
    if (!tree->SaveToUserFile("TarvikMeasurement", "CoreCheck.conf")) {
        std::fprintf(stderr, "cannot write %s\n",
                     tarvik::UserFilePath("TarvikMeasurement", "CoreCheck.conf").c_str());
        return 1;
    }
    auto back = tarvik::Collection::Create();
    if (!back->ReadFromUserFile("TarvikMeasurement", "CoreCheck.conf") ||
        !back->DeepEquals(*tree)) {
        std::fprintf(stderr, "settings did not read back\n");
        return 1;
    }
    std::printf("%s\n", tarvik::UserFilePath("TarvikMeasurement", "CoreCheck.conf").c_str());
    Print(*back, 1);
    return 0;
}
