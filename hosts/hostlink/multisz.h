// Office's provider lists: REG_MULTI_SZ data as the registry gives it, which may lack its final
// terminators or end early with an empty entry. Entries end at a NUL or at the data's length; an
// empty entry ends the list. Nothing is read past the given length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hostlink {

// The first entry that contains the name (letters compared without regard to case); empty when
// none does, or when the name is missing or empty (an empty name would pick any entry).
std::string_view FindMultiSzEntry(const char* list, uint32_t length, const char* name);

// The entries that do not contain the name, in their order, as REG_MULTI_SZ data (each entry with
// its NUL, then the final NUL); empty when no entry is kept. Answers the number kept. A missing or
// empty name keeps every entry.
int RemoveMultiSzEntries(const char* list, uint32_t length, const char* name, std::string* out);

// One entry as REG_MULTI_SZ data: the entry and two NULs.
std::string MakeSingleEntryList(std::string_view entry);

} // namespace hostlink
