// The registration tables a Word add-in compiles in: its commands (macros), their optional key
// codes, menu items, toolbars and buttons. A command id ties them together: it is the key of a
// `WllCommandRecord`, and the other records name their command by it.
#pragma once

#include <cstdint>

struct WllCommandRecord {
    int32_t commandId;
    const char* macroName;       // the add-in exports a function of this name
    int32_t descriptionStringId; // string-table id of the macro's description
};

struct WllCommandCodeRecord {
    int32_t commandId;
    int16_t code; // field 2 of Word command 432
};

struct WllMenuRecord {
    int32_t commandId;
    int32_t menuNumber; // hundreds and remainder modulo 100 name the menu to Word
    int32_t position;   // field 43 of the menu command
    int32_t menuField684;
    int32_t captionStringId;
};

struct WllToolbarRecord {
    int32_t toolbarId;
    const char* name;
};

struct WllButtonRecord {
    int32_t commandId;
    int32_t toolbarId;
    int16_t position;        // 1 is the first; beyond the end puts the button at the end
    int16_t faceNumber;      // Word's button face; 0 none
    int16_t bitmapId;        // a bitmap resource of the add-in; 0 none
    int32_t captionStringId; // the text of a button with neither face nor bitmap
};
