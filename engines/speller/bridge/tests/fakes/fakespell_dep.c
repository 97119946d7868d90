/* A library the importer fake needs beside it. */
__declspec(dllexport) int FakeDependency(void) {
    return 7;
}
