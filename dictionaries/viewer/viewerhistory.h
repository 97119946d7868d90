// "history.xml", the viewer's state between runs: the word box history (newest first), the
// selected entry, the window size, the current dictionary and the two display switches. It
// looks like XML but is written and read line by line, 8-bit text (code page 1251) with CR LF
// line ends, texts as they stand without escaping:
//
//   <?xml version="1.0" encoding="Windows-1251" ?>
//   <verdalis_history buttons="%x" word="%s" size="%x" dic="%d">
//   <string>%s</string>                  one line per entry, at most 30
//   </verdalis_history>
//
// What must stay true: nothing is written before the file has been read, so a start that fails
// early leaves the user's file as it was; a damaged file never gives a value out of range, a
// split entry or an entry of another line. Portable; the dialog builds the path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewerhistory {

// The switch bits of "buttons".
constexpr uint32_t kShowSynonyms = 0x80000000u;
constexpr uint32_t kShowExamples = 0x40000000u;
constexpr size_t kMaxEntries = 30;
constexpr int kDictionaryCount = 6;
// The longest line text an entry's line may have; a longer line is skipped whole.
constexpr size_t kMaxLineText = 1022;
// The dialog's last-word buffer, terminator included.
constexpr size_t kWordBufferSize = 1024;

} // namespace viewerhistory

// What the dialog keeps of the file. LoadHistory changes only what the file gives.
struct ViewerHistoryState {
    uint32_t buttons = 0;
    // The selected entry when written; read back only into an empty word (a command-line word
    // takes precedence).
    std::string word;
    // Outer width * 65536 + outer height; 0 lets the dialog take its minimum.
    uint32_t size = 0;
    int dictionary = 0;
    // Set when "dic" was read: the dialog checks that dictionary's button.
    bool dictionaryButtonSet = false;
    std::vector<std::string> entries;
    // Set by LoadHistory whatever it found; SaveHistory writes only after it.
    bool loaded = false;
};

// The file's text for the state: its first 30 entries.
std::string FormatHistory(const ViewerHistoryState& state);
// Reads the file's text into the state as LoadHistory does with a file it could open.
void ParseHistory(const std::string& text, ViewerHistoryState& state);

// Writes the file; false when it was not written (not loaded yet, or the file could not be
// created). A run's history lost to an unwritable file is not reported to the user.
bool SaveHistory(const char* path, const ViewerHistoryState& state);
// Reads the file. A file that cannot be opened turns both switches on and changes nothing
// else; an empty file leaves the switches 0.
void LoadHistory(const char* path, ViewerHistoryState& state);
