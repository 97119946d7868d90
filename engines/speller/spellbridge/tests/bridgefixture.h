// Shared fixture of the bridge's native tests: fake engine libraries by file name ("both.dll",
// "classic.dll", "session.dll", "failinit.dll" in any folder of drive C), a configuration
// table, and word lists for the fake engines.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engines/speller/bridge/langspeller.h"
#include "engines/speller/spellbridge/bridgeentries.h"
#include "engines/speller/bridge/tests/fakes/fake_engine.h"
#include "store/writers/scratch.h"

namespace bridgetest {

// The configuration as a table: "Action:1049", "Attached:1049", "OriginalLid:1049",
// "Learning:1049", "Supplement:1049", "Engine:1049:Normal", "Dictionary:1049:Normal",
// "Active:1049", "Users:1049", "UserPath:Name", "UserEngine:Name", "Office" (major version),
// "NoHost" (the host is not known). A missing row is a missing value (2).
class TableConfig : public CLangConfig {
public:
    std::map<std::string, std::string> rows;

    uint32_t HostIdentity() override { return rows.count("NoHost") ? 1359 : 0; }
    int OfficeMajorVersion() override {
        return rows.count("Office") ? std::stoi(rows["Office"]) : 11;
    }
    uint32_t ReadAction(uint16_t l, uint32_t* v) override { return Number("Action", l, v); }
    uint32_t ReadAttached(uint16_t l, uint32_t* v) override { return Number("Attached", l, v); }
    uint32_t ReadOriginalLid(uint16_t l, uint32_t* v) override {
        return Number("OriginalLid", l, v);
    }
    bool ReadLearningFlag(uint16_t l) override {
        uint32_t v = 0;
        return Number("Learning", l, &v) == 0 && v != 0;
    }
    uint32_t ReadSupplementDictionaries(uint16_t l, std::string* out) override {
        return Text("Supplement:" + std::to_string(l), out);
    }
    uint32_t ReadToolEngine(uint16_t l, const char* name, std::string* out) override {
        return Text("Engine:" + std::to_string(l) + ":" + name, out);
    }
    uint32_t ReadToolDictionary(uint16_t l, const char* name, std::string* out) override {
        return Text("Dictionary:" + std::to_string(l) + ":" + name, out);
    }
    uint32_t ReadActiveUserDictionary(uint16_t l, std::string* out) override {
        return Text("Active:" + std::to_string(l), out);
    }
    uint32_t ReadUserDictionaryList(uint16_t l, std::string* out) override {
        return Text("Users:" + std::to_string(l), out);
    }
    uint32_t ReadUserDictionaryPath(const char* name, std::string* out) override {
        return Text(std::string("UserPath:") + name, out);
    }
    uint32_t ReadUserDictionaryEngine(const char* name, std::string* out) override {
        return Text(std::string("UserEngine:") + name, out);
    }

private:
    uint32_t Number(const char* what, uint16_t l, uint32_t* v) {
        const auto it = rows.find(std::string(what) + ":" + std::to_string(l));
        if (it == rows.end()) return 2;
        *v = static_cast<uint32_t>(std::stoul(it->second));
        return 0;
    }
    uint32_t Text(const std::string& key, std::string* out) {
        const auto it = rows.find(key);
        if (it == rows.end()) return 2;
        *out = it->second;
        return 0;
    }
};

const BridgeServices& FakeServices();

// The entries' host over the table and the fake libraries; it counts the notification part's
// starts and stops.
class FakeBridgeHost : public CBridgeHost {
public:
    TableConfig config;
    int starts = 0, stops = 0, failures = 0;
    uint32_t startCode = 0;

    CLangConfig* Config() override { return &config; }
    const BridgeServices* Services() override { return &FakeServices(); }
    uint32_t StartNotifyThread() override {
        ++starts;
        return startCode;
    }
    void StopNotifyThread() override { ++stops; }
    uint32_t TakeConfigChanged() override { return 0; }
    void ReportManagerFailure() override { ++failures; }
    bool IsHostFrontPage4() override { return false; }
    bool IsHostOutlookExpress() override { return false; }
    uint16_t ResolveHostLanguage(uint16_t language) override { return language; }
    void ForceRussianUserLocale(uint16_t) override {}
    void RestoreUserLocale() override {}
    const char* Copyright() override { return "Copyright (c) Tervalonic"; }
};

// Lines of the fake's log that begin with the prefix.
std::vector<std::string> LogLines(const std::string& prefix);
int LogCount(const std::string& what);

// 1251 words of the fixtures.
inline const char kMy[] = "\xEC\xFB";                             // мы
inline const char kMoloko[] = "\xEC\xEE\xEB\xEE\xEA\xEE";         // молоко
inline const char kMaloko[] = "\xEC\xE0\xEB\xEE\xEA\xEE";         // малоко
inline const char kSobaka[] = "\xF1\xEE\xE1\xE0\xEA\xE0";         // собака
inline const char kWindowsCyr[] = "\xE2\xE8\xED\xE4\xEE\xF3\xF1"; // виндоус

// A word list of the fake engine.
inline std::string WriteList(const velt::test::ScratchDir& dir, const std::string& name,
                             const std::vector<std::string>& lines) {
    const std::string path = dir.file(name);
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
    return path;
}

} // namespace bridgetest
