/*
 * Plays the engine libraries for the bridge's tests without loading a real file. The loader takes
 * the file name out of the path, picks from one shared table the exports that such a library
 * offers, and hands back a component that resolves just those names. Loading and freeing write to
 * the same log as the fake engine's calls, so a test can follow their order through the two log
 * readers at the end.
 */
#include "engines/speller/spellbridge/tests/bridgefixture.h"

#include <cstdio>

#include "engines/locator/api/syslibrary.h"

namespace bridgetest {
namespace {

class FakeLibrary : public CSYS_ILibrary {
public:
    explicit FakeLibrary(std::set<std::string> names) : names_(std::move(names)) {}
    VeltModule GetHandle() override { return this; }
    VeltProc GetProc(const char* name) override {
        if (!names_.count(name)) return nullptr;
        size_t count = 0;
        const FakeEngineExport* all = FakeEngineExports(&count);
        for (size_t i = 0; i < count; ++i) {
            if (std::string(name) == all[i].name) return all[i].proc;
        }
        return nullptr;
    }

protected:
    ~FakeLibrary() { FakeEngineAppendLog("free"); }

private:
    std::set<std::string> names_;
};

tagVELTErrorCode LoadFake(CSYS_ILibrary** out, const char* path) {
    *out = nullptr;
    const std::string text = path;
    FakeEngineAppendLog("load:" + text);
    // The attempt is logged before this test, so refused paths show in the log too. A bare name
    // such as "both.dll" is refused, since a drive and a backslash must come first.
    if (text.size() < 3 || text[1] != ':' || text[2] != '\\') return VELT_E_NOT_FOUND;
    const std::string name = text.substr(text.rfind('\\') + 1);
    if (name != "both.dll" && name != "classic.dll" && name != "session.dll" &&
        name != "failinit.dll") {
        return VELT_E_NOT_FOUND; // vocabkit and anything else is absent
    }
    FakeEngineSetFailInit(name == "failinit.dll");
    size_t count = 0;
    const FakeEngineExport* all = FakeEngineExports(&count);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        // "SpellerCheck" starts with "Speller" and belongs to the session set; "SpellCheck" does
        // not, so it is classic.
        const bool session = std::string(all[i].name).rfind("Speller", 0) == 0;
        if (name == "classic.dll" && session) continue;
        if (name == "session.dll" && !session) continue;
        names.insert(all[i].name);
    }
    FakeLibrary* library = nullptr;
    const tagVELTErrorCode code = NewComponent(&library, std::move(names));
    *out = library;
    return code;
}

bool NoStartupDir(char*, uint32_t) {
    return false;
}

const BridgeServices kServices = {LoadFake, NoStartupDir};

} // namespace

const BridgeServices& FakeServices() {
    return kServices;
}

std::vector<std::string> LogLines(const std::string& prefix) {
    std::vector<std::string> lines;
    const std::string& log = FakeEngineLog();
    size_t at = 0;
    while (at < log.size()) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        at = end == std::string::npos ? log.size() : end + 1;
    }
    return lines;
}

int LogCount(const std::string& what) {
    const std::string& log = FakeEngineLog();
    int count = 0;
    // The search moves on by one character after a hit, so overlapping hits count, and a hit may
    // lie anywhere in a line.
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
        ++count;
    return count;
}

} // namespace bridgetest
