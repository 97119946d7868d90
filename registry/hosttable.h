// The host programs the library knows, numbered in one table of host slots, with the names of
// proofing tools, registry value kinds and dictionary kinds. Constant tables, no state.
#pragma once

#include <cstdint>

inline constexpr int kHostSlotCount = 22;
inline constexpr int kNoHostSlot = 22; // also the answer of every failed lookup

// Slots the lookups dispatch on.
namespace hostslot {
inline constexpr int Word = 0;
inline constexpr int Works = 1;
inline constexpr int PowerPoint = 2;
inline constexpr int MailNews = 13;
inline constexpr int PageMaker6 = 14;
inline constexpr int PageMaker65 = 15;
inline constexpr int CorelDraw = 16;
inline constexpr int WordPro = 17;
inline constexpr int WordPerfect7 = 18;
inline constexpr int WordPro2 = 19;
inline constexpr int WordPerfect8 = 20;
} // namespace hostslot

// Tool kinds and value kinds shared by the whole library.
namespace toolkind {
inline constexpr int Spelling = 0;
inline constexpr int Grammar = 1;
inline constexpr int Thesaurus = 2;
inline constexpr int Hyphenation = 3;
inline constexpr int Hyphenation2 = 4;
} // namespace toolkind
inline constexpr int kToolKindCount = 5;
inline constexpr int kDictionaryKindCount = 5; // FindDictionaryKind answers this for no kind

// Host slots; names compare without regard to case, none is no host.
int FindHostSlot(const char* hostName);
int FindHostSlotNth(const char* hostName, int n); // n counted from 1
const char* GetHostSlotName(int slot);
int GetHostSlotGeneration(int slot);
int GetSiblingHostSlot(int slot);
// Whether the host may also be found as a module loaded into a process without a slot.
bool IsSearchedHostSlot(int slot);

// "Hyphenation" for kind 3 only with class 2: the host-family routines pass 1 or 2 to choose.
const char* GetToolName(int toolKind, int officeClass);
const char* GetToolValueName(int valueKind);
const char* GetDictionaryKindName(int kind);
int FindDictionaryKind(const char* name);

// The version text of an older host's generation, or none.
const char* GetHostVersionName(const char* hostName, int generation);

// The generation a product version text stands for in the host's version row: the position
// (from 1) of the first row version that begins the text; 1 without a row or a match.
int MatchHostVersionRow(const char* hostName, const char* productVersion);
