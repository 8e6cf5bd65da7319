#pragma once
// What the per-user registration writes: where the three files go and what they hold.
#include <filesystem>
#include <optional>
#include <string>

namespace tarvik::automation {

struct RegistrationPaths {
    std::filesystem::path data_home;  // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path service;    // dbus-1/services/<name>.service
    std::filesystem::path desktop;    // applications/<name>.desktop
    std::filesystem::path mime;       // mime/packages/<name>.xml
};

// The files under $XDG_DATA_HOME (a relative value counts as unset); nullopt when neither it
// nor $HOME gives an absolute folder.
std::optional<RegistrationPaths> UserRegistrationPaths();
RegistrationPaths RegistrationPathsUnder(const std::filesystem::path& data_home);

// The program path as one argument of a desktop entry's Exec key: quoted, with the quoting
// escapes, then the string escapes, and "%" doubled. nullopt for a path with a control
// character, which the key cannot carry.
std::optional<std::string> DesktopExecArgument(const std::string& path);
// The program path as one argument of a D-Bus service file's Exec key, which the bus splits
// as a shell would: single quotes, with a single quote itself in double quotes. nullopt for a
// path with a control character.
std::optional<std::string> ServiceExecArgument(const std::string& path);

// The three files' contents, given the Exec arguments above.
std::string ServiceFileText(const std::string& exec_argument);
std::string DesktopEntryText(const std::string& exec_argument);
std::string MimeTypeText();

inline constexpr const char* kMeasurementMimeType = "application/x-tarvik-measurement";

}  // namespace tarvik::automation
