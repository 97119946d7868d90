// What the fake vocabkit records and how a test scripts it: the test owns one of these and hands
// its address to the fake through the environment variable VELT_FAKE_TEACH_LOG (hexadecimal).
#pragma once

#include <cstdint>

#include "morph/article.h"
#include "base/errors.h"

struct FakeTeachLog {
    // The factory's last call.
    uint64_t kind;
    uint16_t language, uiLanguage;
    uint32_t flags;
    tagVELTErrorCode refuse; // the factory's answer for kind 103 when not 0
    // Calls per slot (4 Init .. 11 GetDelResult), and what the forwarding slots received.
    int calls[12];
    char openPath[260];
    int openWithoutPath;
    const void* list;
    const char* word;
    void* owner;
    uint32_t dialogFlags;
    const void* articles;
    const uint64_t* count;
    tagVELTErrorCode answer;      // of every slot 4 .. 11
    tagVELTErrorCode queryAnswer; // of QueryInterface for ids other than 1
    uint64_t queryId;
    int destroyed;
    // Teaching as vocabkit does: when set, AddDlg writes `taught` into the chosen dictionary
    // through the store's modifier over the main dictionary Open was given (its answer in
    // `written`), and GetAddResult hands the article out.
    int writeTaught;
    _VELT_Article taught;
    tagVELTErrorCode written;
    char dialogWord[64]; // the word of the last dialog, copied
};
