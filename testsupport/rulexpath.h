// Where the teach tests find the real Russian dictionary: the folder VELT_DICT_DATA names, else
// the build's own (./build.sh dict); empty when neither holds ru.lex.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string DictionaryPath() {
    if (const char* folder = std::getenv("VELT_DICT_DATA")) {
        const std::string path = std::string(folder) + "/ru.lex";
        if (std::filesystem::exists(path)) return path;
    }
#ifdef VELT_RU_LEX
    if (std::filesystem::exists(VELT_RU_LEX)) return VELT_RU_LEX;
#endif
    return {};
}
