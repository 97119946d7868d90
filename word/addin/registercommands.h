// The registration of an add-in's commands with Word, from the tables it compiles in: brings
// Word's macros, menu items, toolbars and buttons in line with the commands switched on this time.
// Four passes in this order: macros, key codes, menu items, toolbars. Switched-off commands keep
// their macros and menu items; only their buttons go, and a toolbar left without a needed button
// is deleted. A second run with the same tables adds nothing.
#pragma once

#include <cstdint>

#include "word/addin/wllrecords.h"
#include "word/addin/wllresources.h"
#include "word/layer/wordbasic.h"

// Text room of the registration's strings, terminator included.
inline constexpr size_t kWllDescriptionRoom = 256;
inline constexpr size_t kWllMenuNameRoom = 64;
inline constexpr size_t kWllCaptionRoom = 64;
inline constexpr size_t kWllButtonTextRoom = 256;

struct WllTables {
    const int32_t* commandIds = nullptr; // the switched-on commands
    int32_t commandIdCount = 0;
    const WllCommandRecord* commands = nullptr;
    int32_t commandCount = 0;
    const WllCommandCodeRecord* codes = nullptr;
    int32_t codeCount = 0;
    const WllMenuRecord* menus = nullptr;
    int32_t menuCount = 0;
    const WllToolbarRecord* toolbars = nullptr;
    int32_t toolbarCount = 0;
    const WllButtonRecord* buttons = nullptr;
    int32_t buttonCount = 0;
};

// 0, or the status of the first failing toolbar query, which ends the registration; every other
// command's status is ignored so that one failing step never stops the next. `module` none means
// the add-in's own module.
[[nodiscard]] int16_t RegisterWordCommands(CVELT_IWordBasic* word, uint16_t addInId,
                                           uint16_t language, const int32_t* commandIds,
                                           int32_t commandIdCount, const WllCommandRecord* commands,
                                           int32_t commandCount, const WllCommandCodeRecord* codes,
                                           int32_t codeCount, const WllMenuRecord* menus,
                                           int32_t menuCount, const WllToolbarRecord* toolbars,
                                           int32_t toolbarCount, const WllButtonRecord* buttons,
                                           int32_t buttonCount, void* module);

// The same over texts and bitmaps of the caller's own.
[[nodiscard]] int16_t RegisterWordCommandsWith(CVELT_IWordBasic* word, uint16_t addInId,
                                               uint16_t language, const WllTables& tables,
                                               WllResources& resources);
