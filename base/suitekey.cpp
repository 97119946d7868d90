/*
 * Joins registry key paths from a fixed root and optional levels; for version 6 and the levels
 * "A", "", "B" the part below the product name is 6.0\A\B.
 */
#include "base/suitekey.h"

namespace {

void AppendLevels(std::string* key, std::initializer_list<const char*> levels) {
    for (const char* level : levels) {
        if (level && *level) {
            *key += '\\';
            *key += level;
        }
    }
}

} // namespace

std::string SuiteKey(std::initializer_list<const char*> levels) {
    std::string key = "SOFTWARE\\Tervalonic";
    AppendLevels(&key, levels);
    return key;
}

std::string SuiteVersionKey(int majorVersion, std::initializer_list<const char*> levels) {
    // The temporary string lives until SuiteKey has returned, so its c_str() stays valid for the
    // call.
    std::string key = SuiteKey({kSuiteProductName, (std::to_string(majorVersion) + ".0").c_str()});
    AppendLevels(&key, levels);
    return key;
}
