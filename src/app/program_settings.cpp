#include "app/program_settings.h"

#include <libxml/parser.h>

#include <memory>
#include <system_error>

#include "processing/quality_limits.h"

namespace tarvik {

LoadedSettings LoadProgramSettings(const ProgramFolders& folders) {
    LoadedSettings out;
    out.settings = Collection::Create();
    if (out.settings->ReadFromUserFile(kSettingsApplication, kSettingsFile)) {
        out.from_user_file = true;
    } else if (out.settings->ReadFromFile(folders.base / kSettingsFile)) {
        out.from_program_folder = true;
    }
    Collection& s = *out.settings;

    // A tree without a version counts as version 1, so an empty start gets the report path too.
    // This test must come before the version is set to 2 below.
    if (s.GetItemValue("Version", Variant(std::int32_t{1})).ToInt32() == 1) {
        s.CreateNode("Report")->SetItem("ReportPath",
                                        Variant((folders.reports / "Report.htm").string()));
    }
    s.CreateNode("Report")->Value("Language", Variant("English"));
    AddQualityDefaults(*s.CreateNode(kQualityNode));
    s.SetItem("Version", Variant(std::int32_t{2}));

    // Failure to create the data folders is not an error: saving will say so.
    std::error_code ec;
    std::filesystem::create_directories(folders.output, ec);
    // A stored but empty folder text is treated like a missing one and gives the default folder.
    const std::string output = s.CreateNode("Measurement")
                                   ->GetItemValue("OutputFolder", Variant(folders.output.string()))
                                   .ToText();
    out.output_folder = output.empty() ? folders.output : std::filesystem::path(output);
    return out;
}

CollectionPtr DefaultProgramSettings() {
    CollectionPtr s = Collection::Create();
    s->CreateNode("Measurement");
    const CollectionPtr display = s->CreateNode("Display");
    display->SetItem("ShowHelp", Variant(std::int16_t{1}));
    display->SetItem("UnitSystem", Variant(std::uint8_t{1}));
    display->SetItem("LocationName", Variant("Location"));
    s->CreateNode("Report")->SetItem("Language", Variant("English"));
    s->CreateNode("RecentFiles");
    const CollectionPtr communications = s->CreateNode("Communications");
    communications->CreateNode("ORV");
    communications->CreateNode("GPS");
    const CollectionPtr views = s->CreateNode("Views");
    const CollectionPtr graphs = views->CreateNode("Data")->CreateNode("Graphs");
    graphs->CreateNode("TimeSeries");
    graphs->CreateNode("Profile");
    views->CreateNode("Results");
    views->CreateNode("Html");
    s->CreateNode("Dialogs");
    s->CreateNode("Export");
    s->CreateNode("Fields");
    // The quality limits are filled in at every start (AddQualityDefaults), as they change with
    // the program rather than with the data folder.
    return s;
}

bool SaveProgramSettings(const Collection& settings) {
    return settings.SaveToUserFile(kSettingsApplication, kSettingsFile);
}

bool IsWellFormedXmlFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    // No network, no external entities: a language file is only parsed, never followed.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // Without the recover option libxml2 returns null for a document that is not well-formed. The
    // unique_ptr frees the tree on both outcomes of the test below.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(xmlReadFile(path.c_str(), nullptr, options),
                                                       &xmlFreeDoc);
    return doc != nullptr && xmlDocGetRootElement(doc.get()) != nullptr;
}

bool SetReportLanguage(Collection& settings, const std::string& language, IUserInterface& ui,
                       const std::filesystem::path& commonFiles,
                       const std::filesystem::path& installedLanguages) {
    const std::filesystem::path file =
        ReportLanguageFile({commonFiles, installedLanguages}, language);
    if (!language.empty() && IsWellFormedXmlFile(file)) {
        settings.CreateNode("Report")->SetItem("Language", Variant(language));
        return true;
    }
    ui.MessageBox("Error opening language file: " + file.string(), "", MessageButtons::Ok,
                  MessageIcon::Error);
    return false;
}

}  // namespace tarvik
