// lexhost's costs under Wine, for the record (not a test): milliseconds per SearchPhrase with
// GetXMLSearchResult over 200 real headwords, in process and through the local server; the
// time from activation to the first answer; and, as the anchor, a bare cross-process call (an
// argument error). Usage: lexhost_bench SYNON_LEX (a Windows path); lexhost must be registered.
#include <windows.h>

#include <oleauto.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dictionaries/server/lexhost/dictionariesserver_win32.h"

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// About 200 headwords: the surroundings of two places of the list.
std::vector<std::wstring> Headwords(IDictionariesServer* server, LONG index) {
    std::vector<std::wstring> words;
    for (const wchar_t* place : {L"\x0431", L"\x043F"}) { // б, п
        BSTR text = SysAllocString(place), list = nullptr;
        LONG count = 0, match = 0;
        if (server->GetSurrounding(index, text, &count, &match, &list) == S_OK && list) {
            for (UINT at = 0; at < SysStringLen(list);) {
                std::wstring word(list + at);
                at += static_cast<UINT>(word.size()) + 1;
                words.push_back(word);
            }
        }
        SysFreeString(list);
        SysFreeString(text);
    }
    return words;
}

double SearchAll(IDictionariesServer* server, LONG index, const std::vector<std::wstring>& words) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::wstring& word : words) {
        BSTR text = SysAllocString(word.c_str()), xml = nullptr;
        LONG found = 0;
        if (server->SearchPhrase(index, text, 0, &found) == S_OK)
            (void)server->GetXMLSearchResult(0, &xml); // the cost is the figure, not the text
        SysFreeString(xml);
        SysFreeString(text);
    }
    return Milliseconds(start) / static_cast<double>(words.empty() ? 1 : words.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lexhost_bench SYNON_LEX\n");
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) return 1;
    const std::string narrow = argv[1];
    BSTR path = SysAllocString(std::wstring(narrow.begin(), narrow.end()).c_str());

    CDictionariesServer local;
    LONG index = -1;
    if (local.OpenDictionary(path, &index) != S_OK) return 1;
    const std::vector<std::wstring> words = Headwords(&local, index);
    const double inProcess = SearchAll(&local, index, words);

    const auto activation = std::chrono::steady_clock::now();
    IDictionariesServer* remote = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_IDictionariesServer, reinterpret_cast<void**>(&remote))))
        return 1;
    LONG remoteIndex = -1;
    if (remote->OpenDictionary(path, &remoteIndex) != S_OK) return 1;
    const double firstAnswer = Milliseconds(activation);
    const double outOfProcess = SearchAll(remote, remoteIndex, words);
    const auto bare = std::chrono::steady_clock::now();
    constexpr int kBareCalls = 500;
    for (int i = 0; i < kBareCalls; ++i) {
        LONG found = 0;
        (void)remote->SearchPhrase(-1, nullptr, 0, &found); // E_INVALIDARG is the point
    }
    const double bareCall = Milliseconds(bare) / kBareCalls;
    remote->Release();
    SysFreeString(path);
    std::printf("words %zu\nin process: %.3f ms per search with its XML\n"
                "out of process: %.3f ms per search with its XML\n"
                "activation to the first answer (OpenDictionary): %.1f ms\n"
                "bare cross-process call (E_INVALIDARG): %.3f ms\n",
                words.size(), inProcess, outOfProcess, firstAnswer, bareCall);
    CoUninitialize();
    return 0;
}
