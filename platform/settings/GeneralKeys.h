#pragma once
// The two machine-wide keys the installer fills (registry names ignore case, so
// "Software\QUOR+\General" is the second one too): the whiteboard's, read by most programs, and
// the suite's own, kept by the clean-up and image-enhance programs.

inline constexpr const char16_t* kBoardappGeneralKey = u"Software\\boardapp\\General";
inline constexpr const char16_t* kSuiteGeneralKey = u"Software\\Quor+\\General";
