// The record through which a test scripts vocabkit_scripted.dll's stand-in for the user of the
// add and delete dialogs and reads what it did. The test owns it and hands its address to the
// library in the environment variable VELT_SCRIPTED_TEACH_LOG (hexadecimal).
#pragma once

#include <cstdint>

struct ScriptedTeachLog {
    // The script.
    uint16_t node;   // the add dialog's parts-of-speech node
    uint16_t pick;   // the n-th candidate the node selects (0: the best)
    uint16_t cancel; // 1: the user cancels
    uint16_t reserved;
    // When not empty, in the add dialog: the user takes the first of the three best selected
    // candidates whose normal form this is (in place of pick).
    char want[64];
    // What the dialogs did.
    int adds, deletes;
    uint16_t explainAnswer, filtrateAnswer, writeAnswer;
    uint16_t candidates; // ExplainWord's count
    uint16_t selected;   // of them, those the filter selects
    uint16_t userCount;  // user dictionaries of the request
    uint32_t dialogFlags;
    char word[64];  // the dialog's word
    char lemma[64]; // the normal form of the candidate chosen
};
