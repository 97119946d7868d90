// A library that another test library imports: it loads only when found beside its importer.
extern "C" int FakeBaseValue() {
    return 42;
}
