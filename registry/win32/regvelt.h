// The product registry classes: the suite's per-host, per-tool and per-language settings of one
// product major version, read for the host program the object finds itself running in. Callers
// pick the layout by the creator (CreateRegVELT for the per-language layout of version 5,
// CreateRegVELT6 to CreateRegVELT10), own the object and release it through its destructor. An
// object belongs to one thread. Results are registry codes; 87 when a key cannot be formed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

// The caller's record that the dictionary enumerations fill.
//   offset  size  field
//        0     8  size        the library writes 48
//        8     8  path        caller's buffer of at least 260 characters, or none
//       16     8  name        caller's buffer of at least 260 characters, required
//       24    16  user        two fields the library leaves alone
//       40     4  reserved    receives 0
//       44     4  flags       bit 0 switched on, bit 2 the name is "Normal"; others kept
struct RegDictionaryEntry {
    uint64_t size;
    char* path;
    char* name;
    void* user[2];
    uint32_t reserved;
    uint32_t flags;
};
static_assert(sizeof(RegDictionaryEntry) == 48);
static_assert(offsetof(RegDictionaryEntry, path) == 8 && offsetof(RegDictionaryEntry, name) == 16);
static_assert(offsetof(RegDictionaryEntry, reserved) == 40 &&
              offsetof(RegDictionaryEntry, flags) == 44);

inline constexpr uint32_t kDictionarySwitchedOn = 0x1;
inline constexpr uint32_t kDictionaryNormal = 0x4;
inline constexpr int kUserDictionaries = 0;
inline constexpr int kSupplementDictionaries = 1;

class IRegVELT {
public:
    virtual ~IRegVELT() = default;
    virtual LONG GetAction(int toolKind, DWORD* value) = 0;
    virtual LONG GetLearning(int toolKind, DWORD* value) = 0;
    virtual LONG GetOriginalLid(int toolKind, uint16_t* language) = 0;
    virtual LONG GetQuality(int toolKind, DWORD* value) = 0;
    virtual LONG GetToolEngine(int toolKind, uint16_t language, char* path, DWORD* active) = 0;
    virtual LONG GetToolDictionary(int toolKind, uint16_t language, char* path) = 0;
    virtual LONG IsToolActive(int toolKind, DWORD* active) = 0;
    // Continue 0 starts a new walk; 0 with the entry filled, 2 at the end.
    virtual LONG EnumUserDictionaries(int continueWalk, RegDictionaryEntry* entry) = 0;
    virtual LONG GetStartupDir(char* directory) = 0;
    virtual LONG GetSubVersion(DWORD* value) = 0;
    virtual LONG EnumSupplementDictionaries(int continueWalk, RegDictionaryEntry* entry) = 0;
    virtual LONG GetSupplementDictionaries(char* text) = 0;
};

class CRegVELT : public IRegVELT {
public:
    CRegVELT(uint16_t language, int majorVersion);
    ~CRegVELT() override;

    LONG GetAction(int toolKind, DWORD* value) override;
    LONG GetLearning(int toolKind, DWORD* value) override;
    LONG GetOriginalLid(int toolKind, uint16_t* language) override;
    LONG GetQuality(int toolKind, DWORD* value) override;
    LONG GetToolEngine(int toolKind, uint16_t language, char* path, DWORD* active) override;
    LONG GetToolDictionary(int toolKind, uint16_t language, char* path) override;
    LONG IsToolActive(int toolKind, DWORD* active) override;
    LONG EnumUserDictionaries(int continueWalk, RegDictionaryEntry* entry) override;
    LONG GetStartupDir(char* directory) override;
    LONG GetSubVersion(DWORD* value) override;
    LONG EnumSupplementDictionaries(int continueWalk, RegDictionaryEntry* entry) override;
    LONG GetSupplementDictionaries(char* text) override;

    virtual int BuildProductsKey();
    // 1 with the key written into out (size at least its length and terminator), else 0.
    virtual int GetToolKey(int toolKind, char* out, DWORD size);
    virtual int GetUserDictionariesKey(char* out, DWORD size, int listKind);
    virtual int GetOptionsKey(char* out, DWORD size);
    virtual int AddUserDictionary(const char* name, int listKind);
    virtual void MoveActiveDictionaryFirst();
    virtual void ClearUserDictionaries();
    virtual int GetHostOfficeVersion();
    virtual LONG LoadUserDictionaries(int listKind);
    virtual LONG ClearUserDictionariesAgain();
    virtual int IsSupplementDictionary(const char* name);
    virtual LONG NextDictionaryEntry(int continueWalk, RegDictionaryEntry* entry, int listKind);

    const std::string& HostName() const { return hostName_; }
    const std::string& HostVersion() const { return hostVersion_; }
    uint16_t Language() const { return static_cast<uint16_t>(language_); }
    int MajorVersion() const { return majorVersion_; }

protected:
    struct DictionaryNode {
        std::string path;
        std::string name;
        uint32_t reserved;
        uint32_t flags;
    };

    LONG ReadToolDword(int toolKind, const char* valueName, DWORD* value);
    int FormListKey(int majorVersion, char* out, DWORD size, int listKind) const;
    int FormOptionsKey(int majorVersion, char* out, DWORD size) const;
    LONG ReadOptionsValue(const char* valueName, void* data, DWORD* size, DWORD* type);

    uint32_t language_;
    std::string hostName_;
    std::string hostVersion_;
    std::string productsKey_;
    int officeClass_ = 0;
    std::list<DictionaryNode> dictionaries_;
    int majorVersion_;
};

class CRegVELT6 : public CRegVELT {
public:
    CRegVELT6(uint16_t language, int majorVersion) : CRegVELT(language, majorVersion) {}
    ~CRegVELT6() override = default;
    LONG GetStartupDir(char* directory) override;
    int GetUserDictionariesKey(char* out, DWORD size, int listKind) override;
    int GetOptionsKey(char* out, DWORD size) override;
};

class CRegVELT7 : public CRegVELT6 {
public:
    using CRegVELT6::CRegVELT6;
    ~CRegVELT7() override = default;
};
class CRegVELT8 : public CRegVELT7 {
public:
    using CRegVELT7::CRegVELT7;
    ~CRegVELT8() override = default;
};
class CRegVELT9 : public CRegVELT8 {
public:
    using CRegVELT8::CRegVELT8;
    ~CRegVELT9() override = default;
};
class CRegVELT10 : public CRegVELT9 {
public:
    using CRegVELT9::CRegVELT9;
    ~CRegVELT10() override = default;
};

// None when memory runs out; a missing host or missing keys give an empty object instead.
CRegVELT* CreateRegVELT(uint16_t language);
CRegVELT6* CreateRegVELT6(uint16_t language);
CRegVELT7* CreateRegVELT7(uint16_t language);
CRegVELT8* CreateRegVELT8(uint16_t language);
CRegVELT9* CreateRegVELT9(uint16_t language);
CRegVELT10* CreateRegVELT10(uint16_t language);

// The older product's per-user switch "Active" of the object's host tool, under
// HKEY_CURRENT_USER "SOFTWARE\Tervalonic\Wordvane\HOST\VER\TOOL\L", into 260 bytes; 1 when read.
int ReadHostActiveFlag(const CRegVELT* object, int toolKind, void* data);
