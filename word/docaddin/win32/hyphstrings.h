// The hyphenate command's strings in docaddin.wll's string tables (English, Russian, German and
// Ukrainian).
#pragma once

namespace hyphtext {
// Each value is a string id in the add-in's resource tables, so it must change together with the
// entry in every language's table. The ids form two runs: 128 to 142 with gaps, and 227 to 234
// without.
inline constexpr unsigned Caption = 128;
inline constexpr unsigned CodeLabel = 134;
inline constexpr unsigned DefaultCode = 135;
inline constexpr unsigned Status = 138;
inline constexpr unsigned AfterSelection = 139;
inline constexpr unsigned FromStart = 140;
inline constexpr unsigned Complete = 141;
inline constexpr unsigned AfterStop = 142;
inline constexpr unsigned Help = 227;
inline constexpr unsigned Cancel = 228;
inline constexpr unsigned UnCaption = 229;
inline constexpr unsigned UnDescription = 230;
inline constexpr unsigned UnAfterSelection = 231;
inline constexpr unsigned UnFromStart = 232;
inline constexpr unsigned UnComplete = 233;
inline constexpr unsigned UnAfterStop = 234;
} // namespace hyphtext
