// A library without DLL_CreateInstance: the binder must find nothing in it.
extern "C" int FakeNothingHere() {
    return 7;
}
