// Fuzz target of the teach settings: the bytes become the values of the teach key (each with a
// type, a size and data, which need not agree) read through a registry that answers as the
// system does. Every load must answer 0 or 71, hand on descriptions and a help path below 260
// bytes, and leave no reference behind once released.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "engines/teach/teachsettings.h"
#include "fuzz/fuzz_check.h"

namespace {

// Type and bytes are set independently, so a value may claim a type its data does not fit.
struct Value {
    uint32_t type;
    std::string bytes;
};

// Only QueryValue works from the input; the other calls give fixed answers. The registry keeps its
// own copy of the values, so it does not depend on the platform that made it.
class FuzzRegistry : public CSYS_IRegistry {
public:
    explicit FuzzRegistry(const std::map<std::string, Value>& values) : values_(values) {}
    uint32_t QueryValue(const char* name, void* data, uint32_t* size, uint32_t* type) override {
        auto found = values_.find(name);
        if (found == values_.end()) return 2;
        if (type) *type = found->second.type;
        const uint32_t needed = static_cast<uint32_t>(found->second.bytes.size());
        // A value that does not fit leaves the buffer untouched and reports the size it needs: 5
        // bytes asked for with room for 4 set the size to 5 and answer 234. The type has been
        // handed out by then.
        if (needed > *size) {
            *size = needed;
            return 234;
        }
        // The bytes are copied as they are, with no terminator added, so the loader can meet text
        // that does not end within its value.
        std::memcpy(data, found->second.bytes.data(), needed);
        *size = needed;
        return 0;
    }
    uint32_t SetValue(const char*, uint32_t, const void*, uint32_t) override { return 5; }
    int32_t GetStartupDir(char*) override { return 2; }
    int32_t GetDictionary(char*) override { return 2; }
    uint32_t GetUnsupported(uint8_t*) override { return 0xFFFFFFFFu; }
    uint32_t SetNumLex(uint32_t) override { return 5; }
    uint32_t GetNumLex(uint32_t count) override { return count; }
    uint32_t SetUserLex(uint32_t, const char*) override { return 5; }
    uint32_t GetUserLex(uint32_t, char*, uint32_t*) override { return 2; }

protected:
    ~FuzzRegistry() = default;

private:
    std::map<std::string, Value> values_;
};

class Token : public CVELT_IUnknown {
public:
    Token() : CVELT_IUnknown(nullptr) {}

protected:
    ~Token() = default;
};

class FuzzPlatform : public TeachSettingsPlatform {
public:
    explicit FuzzPlatform(std::map<std::string, Value> values) : values_(std::move(values)) {}
    tagVELTErrorCode MakeRegistry(const char*, CSYS_IRegistry** out) override {
        *out = new VeltObject<FuzzRegistry>(values_);
        return VELT_OK;
    }
    // The length of the description decides the outcome, so the input can reach both: "ab" gives a
    // font, "abc" gives a null pointer and VELT_E_NOT_FOUND. The bounded check comes first because
    // strlen relies on the terminator.
    tagVELTErrorCode MakeFont(uint16_t, const char* description, CVELT_IUnknown** out) override {
        FUZZ_CHECK(description && strnlen(description, kTeachPathSize) < kTeachPathSize);
        *out = (std::strlen(description) & 1) ? nullptr : new VeltObject<Token>();
        return *out ? VELT_OK : VELT_E_NOT_FOUND;
    }
    tagVELTErrorCode Make3D(CVELT_IUnknown** out) override {
        *out = new VeltObject<Token>();
        return VELT_OK;
    }
    // The two counters let the target check that each registration is taken back.
    void Register3D(CVELT_IUnknown*) override { ++registered; }
    void Unregister3D(CVELT_IUnknown*) override { ++unregistered; }
    bool GetLibraryPath(char* path, size_t size) override {
        // The file name with its backslash takes 13 characters, so a 260-byte buffer holds a
        // folder of up to 246 characters with the terminator; 247 is refused.
        const std::string library = std::string(libraryLength, 'l') + "\\vocabkit.dll";
        if (library.size() >= size) return false;
        std::memcpy(path, library.c_str(), library.size() + 1);
        return true;
    }
    bool GetLanguageAbbreviation(uint16_t, char abbreviation[4]) override {
        std::memcpy(abbreviation, "RUS", 4);
        return true;
    }
    bool IsUnicodePlatform() override { return true; }

    size_t libraryLength = 0;
    int registered = 0;
    int unregistered = 0;

private:
    std::map<std::string, Value> values_;
};

// The order is part of the input format: the first record belongs to "Help", the next to "Font"
// and so on.
const char* const kNames[] = {"Help",   "Font",     "UI Font",   "Term Font",
                              "UI LID", "Term LID", "Dictionary"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("teachsettings_fuzz", data, size);
    // Per value: a presence and type byte, a 16-bit size, then that many bytes (as far as
    // there are).
    std::map<std::string, Value> values;
    size_t at = 0;
    for (const char* name : kNames) {
        // A record needs its three header bytes. When they are not there, this value and those
        // after it stay absent.
        if (at + 3 > size) break;
        const uint8_t kind = data[at];
        // Only two bits of the high byte count, which limits a length to 1023. The bytes 0x04 and
        // 0x01 give 260.
        const size_t length = data[at + 1] | (static_cast<size_t>(data[at + 2] & 0x03) << 8);
        at += 3;
        // The header check above keeps at within size, so the subtraction cannot wrap, and a
        // length beyond the input is cut to what is left.
        const size_t taken = length < size - at ? length : size - at;
        // Bit 0 says that the value exists and the next three bits are its type, so 3 is a present
        // value of type 1. An absent value still uses up its data bytes.
        if (kind & 1) {
            values[name] = {static_cast<uint32_t>(kind >> 1) & 7,
                            std::string(reinterpret_cast<const char*>(data + at), taken)};
        }
        at += taken;
    }
    const int32_t live = VeltLiveReferences();
    FuzzPlatform platform(values);
    // The remaining choices come from the input's size, which leaves all the bytes to the values.
    // Lengths up to 269 go past the point where the library path no longer fits.
    platform.libraryLength = size % 270;
    TeachSettings settings;
    settings.uiLangId = (size & 2) ? 1058 : 0;
    char dictionary[kTeachPathSize];
    // Cleared first, so that the length check below also holds when the load leaves the buffer
    // alone.
    std::memset(dictionary, 0, sizeof dictionary);
    const char* path = (size & 4) ? "C:\\d\\ru.lex" : (size & 8) ? "" : nullptr;
    const tagVELTErrorCode answer = LoadTeachSettings(
        &settings, &platform, static_cast<uint16_t>(1049 + (size & 16)), path, dictionary);
    FUZZ_CHECK(answer == VELT_OK || answer == VELT_E_NOT_INSTALLED);
    FUZZ_CHECK(strnlen(settings.helpPath, kTeachPathSize) < kTeachPathSize);
    FUZZ_CHECK(strnlen(dictionary, kTeachPathSize) < kTeachPathSize);
    // A successful load must have settled on a real interface language, even if it started from 0,
    // and have registered the 3D object exactly once.
    if (answer == VELT_OK) {
        FUZZ_CHECK(settings.uiLangId != 0 && settings.uiLangId != 0xFFFF);
        FUZZ_CHECK(platform.registered == 1);
    }
    // Releasing is also done after a refused load and must succeed then too, with as many removals
    // as registrations.
    FUZZ_CHECK(ReleaseTeachSettings(&settings, &platform) == VELT_OK);
    FUZZ_CHECK(platform.unregistered == platform.registered);
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
