// The loading of morphcore.dll by its full path and the host's view of a result buffer.
#include "engines/morphology/harness/morphcore_host.h"

// Reads back what the engine wrote into a result buffer, turns build paths into Windows ones and
// reaches the engine's factory. Load comes first and must succeed, since Make calls the pointer it
// stored without testing it. Engines from Make run code inside the loaded library, so they must be
// released before the MorphcoreLibrary object goes.
std::vector<std::u16string> HostReturnBuf::Strings() const {
    std::vector<std::u16string> out;
    std::u16string current;
    // The last zero closes the whole area and is left out: for "a", 0, "b", 0, 0 the length is 5,
    // and indexes 0 to 3 give "a" and "b". Writing i + 1 keeps a length of 0 from wrapping round.
    for (uint64_t i = 0; i + 1 < stringLength; ++i) {
        if (strings[i] == 0) {
            out.push_back(current);
            current.clear();
        } else {
            current += strings[i];
        }
    }
    return out;
}

bool HostReturnBuf::IsEmpty() const {
    return resultCount == 0 && stringLength == 1 && strings[0] == 0 && pairCount == 1 &&
           pairs[0] == 0 && pairs[1] == 0;
}

std::string HostWindowsPath(const std::string& path) {
    std::string out = (!path.empty() && path[0] == '/') ? "Z:" + path : path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::u16string HostWidePath(const std::string& path) {
    const std::string windows = HostWindowsPath(path);
    // Each byte becomes one UTF-16 unit without decoding, so the path has to be ASCII.
    return std::u16string(windows.begin(), windows.end());
}

MorphcoreLibrary::~MorphcoreLibrary() {
    if (module_) FreeLibrary(module_);
}

::testing::AssertionResult MorphcoreLibrary::Load() {
    const std::u16string path = HostWidePath(VELT_MORPHCORE_PATH);
    module_ = LoadLibraryW(reinterpret_cast<const wchar_t*>(path.c_str()));
    if (!module_)
        return ::testing::AssertionFailure()
               << VELT_MORPHCORE_PATH << " not loaded: error " << GetLastError();
    create_ = reinterpret_cast<HostCreateInstanceFn>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DLL_CreateInstance")));
    if (!create_) return ::testing::AssertionFailure() << "no DLL_CreateInstance";
    return ::testing::AssertionSuccess();
}

int32_t MorphcoreLibrary::Make(uint16_t langId, uint16_t uiLangId, HostMorphLib** out) const {
    *out = nullptr;
    return create_(nullptr, kHostMorphLibId, out, langId, uiLangId);
}
