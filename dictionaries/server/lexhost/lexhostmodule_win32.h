// CLexhostModule: lexhost's executable module. It registers or removes the program's COM
// entries (the switches), or serves the one CDictionariesServer as a local server for multiple
// use on its apartment thread until the idle monitor finds the module unlocked for 5 seconds.
#pragma once

#include <windows.h>

#include "dictionaries/server/lexhostargs.h"

class CLexhostModule {
public:
    static constexpr DWORD kIdleTimeout = 5000;
    static constexpr DWORD kShutdownPause = 1000;

    // The exit code of the program for its command line.
    int Run(const char* commandLine);

private:
    HRESULT Register(bool perUser);
    HRESULT Unregister(bool perUser);
    int Serve();
    static DWORD WINAPI MonitorIdle(void* module);

    wchar_t path_[MAX_PATH + 1] = {};
    HANDLE activity_ = nullptr;
    DWORD mainThread_ = 0;
};
