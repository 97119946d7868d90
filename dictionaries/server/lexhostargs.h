// The command line of lexhost: every token that follows a "-" or "/" (up to a blank, a tab or
// the end) is compared, ignoring letter case, with the four registration switches; the first
// one found decides, and a token that is none of them (COM's own "-Embedding") is skipped.
// Without a switch the program serves. Portable, so that its cases run natively.
#pragma once

enum class LexhostSwitch {
    Serve,
    RegServer,
    UnregServer,
    RegServerPerUser,
    UnregServerPerUser,
};

// The switch of the command line (the arguments after the program's name); none is Serve.
LexhostSwitch ScanLexhostSwitches(const char* commandLine);
