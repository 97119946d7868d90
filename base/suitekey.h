// The suite's registry key, built in one place for every caller: "SOFTWARE\Tervalonic" and the
// levels below it, among them a product version's path "SOFTWARE\Tervalonic\Velt\6.0". Older
// texts spell the root "Software\Tervalonic"; the registry compares key names without case, so
// both spellings open this same key.
#pragma once

#include <initializer_list>
#include <string>

inline constexpr const char* kSuiteProductName = "Velt";

// "SOFTWARE\Tervalonic", then a backslash and each level that is given and not empty (a skipped
// level never leaves a doubled backslash).
std::string SuiteKey(std::initializer_list<const char*> levels = {});

// The suite's key for a major version of the product: "SOFTWARE\Tervalonic\Velt\6.0" for 6, then
// the levels as SuiteKey adds them.
std::string SuiteVersionKey(int majorVersion, std::initializer_list<const char*> levels = {});
