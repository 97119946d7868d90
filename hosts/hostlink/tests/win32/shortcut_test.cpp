// A link made by CreateShortcut loads back through the shell's own link object with its target
// and icon; a link path that does not fit is refused, not cut.
#include "hosts/hostlink/win32/shortcut.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "hosts/hostlink/tests/support/hostregistry.h"

#include <string>

namespace hostlink {
namespace {

class Shortcut : public hostlinktest::HostRegistryTest {};

TEST_F(Shortcut, ALinkLoadsBackWithItsTargetAndIcon) {
    const std::string target = folder() + "\\agent.exe";
    hostlinktest::WriteFile(target, "program");
    const std::string link = folder() + "\\Velt agent.lnk";
    // The program file is passed as the icon file as well, with index 2, so the check below cannot
    // pass on a default index of 0.
    ASSERT_GE(CreateShortcut(target.c_str(), link.c_str(), target.c_str(), 2), 0);

    // CoInitialize answers S_FALSE, which is 1, when COM is already set up on this thread; that
    // counts as success too, and each success needs one CoUninitialize.
    ASSERT_GE(CoInitialize(nullptr), 0);
    IShellLinkA* shell = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&shell)),
              S_OK);
    IPersistFile* persist = nullptr;
    ASSERT_EQ(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)), S_OK);
    // Load takes wide text. Each byte becomes one wide character, which keeps ASCII text as it is.
    const std::wstring wide(link.begin(), link.end());
    EXPECT_EQ(persist->Load(wide.c_str(), STGM_READ), S_OK);
    char path[MAX_PATH] = "";
    EXPECT_EQ(shell->GetPath(path, MAX_PATH, nullptr, 0), S_OK);
    EXPECT_STRCASEEQ(path, target.c_str());
    char icon[MAX_PATH] = "";
    int index = -1;
    EXPECT_EQ(shell->GetIconLocation(icon, MAX_PATH, &index), S_OK);
    EXPECT_STRCASEEQ(icon, target.c_str());
    EXPECT_EQ(index, 2);
    // Both interfaces are released before CoUninitialize, which may unload the library their code
    // lives in.
    persist->Release();
    shell->Release();
    CoUninitialize();
}

TEST_F(Shortcut, ALinkPathThatDoesNotFitIsRefused) {
    // The file name alone has 304 characters, past the 260 of MAX_PATH, so the refusal does not
    // hang on how long folder() is.
    const std::string link = folder() + "\\" + std::string(300, 'L') + ".lnk";
    EXPECT_EQ(CreateShortcut("C:\\x.exe", link.c_str(), nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(CreateShortcut(nullptr, link.c_str(), nullptr, 0), E_INVALIDARG);
}

} // namespace
} // namespace hostlink
