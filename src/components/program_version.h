#pragma once
// The program's version text, given by the build (the project's version), so that files, the
// report and the about box cannot disagree.
#ifndef TARVIK_VERSION
#error "TARVIK_VERSION comes from the build"
#endif

namespace tarvik {

inline constexpr const char* kProgramVersion = TARVIK_VERSION;

}  // namespace tarvik
