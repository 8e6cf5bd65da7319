/*
 * Keeps the bus name, object paths and interface names in one place, so that the exporting
 * service, the registration files and the calls to a running program agree.
 */
#pragma once
// The program's names on the D-Bus session bus.
namespace tarvik::automation {

inline constexpr const char* kServiceName = "io.tarvik.Tarvik";
inline constexpr const char* kApplicationPath = "/Application";
inline constexpr const char* kWorkSessionPath = "/WorkSession";
inline constexpr const char* kGpsCommunicatorPath = "/GpsCommunicator";
inline constexpr const char* kApplicationInterface = "io.tarvik.Tarvik.Application";
// The adaptor's Q_CLASSINFO repeats this text as a literal; change both together.
inline constexpr const char* kWorkSessionInterface = "io.tarvik.Tarvik.WorkSession";
inline constexpr const char* kGpsCommunicatorInterface = "io.tarvik.Tarvik.GpsCommunicator";

}  // namespace tarvik::automation
