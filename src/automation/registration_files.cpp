/*
 * Works out where the registration files go and builds their text, without writing anything. The
 * base folder comes from the environment, and the file names and contents share the constants for
 * the bus name and the measurement type. The Exec helpers turn a program path into one quoted
 * argument, which the text builders insert as it is, so callers must quote first.
 */
#include "automation/registration_files.h"

#include <cstdlib>

#include "automation/service_names.h"

namespace tarvik::automation {

namespace {

bool HasControlCharacter(const std::string& text) {
    for (const char c : text) {
        // Plain char may be signed: a UTF-8 byte such as 0xC3 would then be negative and pass for
        // a control character.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return true;
    }
    return false;
}

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

}  // namespace

RegistrationPaths RegistrationPathsUnder(const std::filesystem::path& data_home) {
    const std::string name = kServiceName;
    RegistrationPaths paths;
    paths.data_home = data_home;
    // With /home/u/.local/share as base this gives
    // /home/u/.local/share/dbus-1/services/io.tarvik.Tarvik.service.
    paths.service = data_home / "dbus-1" / "services" / (name + ".service");
    paths.desktop = data_home / "applications" / (name + ".desktop");
    paths.mime = data_home / "mime" / "packages" / (name + ".xml");
    return paths;
}

std::optional<RegistrationPaths> UserRegistrationPaths() {
    if (auto data_home = AbsoluteFromEnvironment("XDG_DATA_HOME"))
        return RegistrationPathsUnder(*data_home);
    if (auto home = AbsoluteFromEnvironment("HOME"))
        return RegistrationPathsUnder(*home / ".local" / "share");
    return std::nullopt;
}

std::optional<std::string> DesktopExecArgument(const std::string& path) {
    if (HasControlCharacter(path))
        return std::nullopt;
    // The reader undoes the string escapes first, then the quoting; so build the quoted form
    // first and escape its backslashes for the string level afterwards.
    std::string quoted = "\"";
    // Quoting level: /a$b becomes "/a\$b" and 5% becomes "5%%", since a single percent sign would
    // start a field code such as %f.
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    // String level: each backslash is doubled, so "/a\$b" becomes "/a\\$b", and one backslash in
    // the path ends up as four.
    for (const char c : quoted) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::optional<std::string> ServiceExecArgument(const std::string& path) {
    if (HasControlCharacter(path))
        return std::nullopt;
    std::string quoted = "'";
    for (const char c : path) {
        // Closes the single quotes, adds the quote inside double quotes and opens them again: it's
        // becomes 'it'"'"'s'.
        if (c == '\'')
            quoted += "'\"'\"'";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string ServiceFileText(const std::string& exec_argument) {
    // The bus starts Exec when a client calls Name, so this must be the name the running service
    // claims; both use kServiceName.
    return std::string("[D-BUS Service]\n") + "Name=" + kServiceName + "\n" +
           "Exec=" + exec_argument + "\n";
}

std::string DesktopEntryText(const std::string& exec_argument) {
    // The launcher puts the chosen file in place of %f, which stands outside the quoted program
    // argument so that it is expanded.
    return std::string("[Desktop Entry]\n") +
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Tarvik\n"
           "GenericName=Discharge Measurement\n"
           "Comment=Measure river discharge at fixed stations with an acoustic Doppler "
           "profiler\n"
           "Exec=" +
           exec_argument +
           " %f\n"
           "Icon=tarvik\n"
           "Terminal=false\n"
           "MimeType=" +
           kMeasurementMimeType +
           ";\n"
           "Categories=Education;Science;\n";
}

// The type written here is the same constant as in the desktop entry's MimeType, which is what
// links *.tds files to the program.
std::string MimeTypeText() {
    // A compound document: its header is shared with every other such file, so only the
    // extension tells a measurement apart.
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kMeasurementMimeType +
           "\">\n"
           "    <comment>Tarvik measurement</comment>\n"
           "    <glob pattern=\"*.tds\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

}  // namespace tarvik::automation
