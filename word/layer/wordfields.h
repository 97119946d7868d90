// The dialog fields of the Word commands the automation objects build, by the role the suite
// gives them. Internal to the layer.
#pragma once

#include <cstdint>

namespace field {
inline constexpr uint16_t Name = 1;      // 168, 433, 586: name or macro
inline constexpr uint16_t Key = 2;       // 432
inline constexpr uint16_t Context = 3;   // the add-in's context
inline constexpr uint16_t MenuName = 7;  // 433
inline constexpr uint16_t ItemText = 8;  // 433, 615
inline constexpr uint16_t Delete = 11;   // 168, 323
inline constexpr uint16_t Position = 43; // 433, 615
inline constexpr uint16_t TemplatePath = 82;
inline constexpr uint16_t FirstProperty = 98;
inline constexpr uint16_t SecondProperty = 101;
inline constexpr uint16_t Destination = 134;
inline constexpr uint16_t MarkerValue = 135;
inline constexpr uint16_t Add = 152;
inline constexpr uint16_t Style = 167;
inline constexpr uint16_t Format = 203;
inline constexpr uint16_t Replacement = 205;
inline constexpr uint16_t WholeWord = 207;
inline constexpr uint16_t Direction = 217;
inline constexpr uint16_t PropertiesPrompt = 302;
inline constexpr uint16_t CommandName = 305;
inline constexpr uint16_t Global = 328;
inline constexpr uint16_t Wrap = 381;
inline constexpr uint16_t FindText = 404;
inline constexpr uint16_t ButtonPosition = 436;
inline constexpr uint16_t Remove = 441;
inline constexpr uint16_t Toolbar = 479;
inline constexpr uint16_t MenuType = 684;
inline constexpr uint16_t MarkerName = 714;
inline constexpr uint16_t Wildcards = 755;
inline constexpr uint16_t ButtonFace = 923;
// The option fields of 112 and 117, in the bit order of the values and mask.
inline constexpr uint16_t kFindOptionFields[8] = {217, 206, 207, 755, 753, 1058, 203, 381};
// 117 only: bits 8 to 10.
inline constexpr uint16_t kReplaceOptionFields[3] = {594, 483, 480};
} // namespace field

// FindWithOptions and ReplaceWithOptions: bit 6 set in both the values and the mask keeps Word's
// formatting conditions (no ClearFindFormatting first).
inline constexpr uint32_t kFormatOption = 0x40;
