// Drives the real scrynex.exe from outside, as a person at the keyboard
// would, and checks what shows and what lands on disk. Runs under Wine in an
// X server (smoke.sh starts both).
//
//   smoke_driver SCRYNEX_EXE WORK_DIR SHOT_PNG
//
// WORK_DIR is made fresh: the program is copied into WORK_DIR\prog (so its
// settings file starts absent), an archive is written to WORK_DIR\sample.umod
// and Extract all writes below C:\scrynex-smoke-dest. First the options,
// each answered in a box with its exit status; then two runs:
//   1. no argument: caption "Scrynex", a 632 x 433 client area, the German
//      menu captions on first run, the first focus in the destination field,
//      English after the language menu; closing writes the settings file.
//   2. the archive as argument, after "--": English again from the
//      settings, one drawn row per stored file, Tab and Shift+Tab through
//      tab bar, list and field, a row selected with the arrow key, back to
//      German; Extract all without a destination (the error box), the
//      destination through the shell's folder browser, Extract all through
//      the keyboard, a clicked row with the highlight and the focus
//      rectangle, the screenshot, the caption's icon without its background
//      colour, the command buttons' hints under the mouse, Extract selection,
//      a second archive through the open dialog, and on closing the four keys
//      in order.
// Any failed check prints "FAIL: ..." and ends with exit status 1.
#include <windows.h>
// after <windows.h>, which it needs
#include <commctrl.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "umodwriter.h"

namespace {

using driver::Check;
using driver::Fail;
using driver::GProgram;
using driver::ShownWindowOf;
using driver::WaitFor;
using driver::WindowText;

std::string ReadAll(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::string ClassOf(HWND Wnd) {
    char Buf[256] = {};
    GetClassNameA(Wnd, Buf, sizeof Buf);
    return Buf;
}

// ------------------------------------------------------------ the program

struct TRun {
    PROCESS_INFORMATION Info{};
    HWND Main = nullptr;
};

// Starts Exe with the arguments Args, each quoted.
PROCESS_INFORMATION Launch(const std::string& Exe, const std::vector<std::string>& Args) {
    PROCESS_INFORMATION Info{};
    std::string Line = "\"" + Exe + "\"";
    for (const std::string& Arg : Args) Line += " \"" + Arg + "\"";
    STARTUPINFOA Si{};
    Si.cb = sizeof Si;
    if (!CreateProcessA(Exe.c_str(), Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Si,
                        &Info))
        Fail("start " + Line);
    GProgram = Info.hProcess;
    return Info;
}

TRun Start(const std::string& Exe, const std::vector<std::string>& Args) {
    TRun Run;
    Run.Info = Launch(Exe, Args);
    WaitForInputIdle(Run.Info.hProcess, 20000);
    WaitFor([&] {
        Run.Main = ShownWindowOf(Run.Info.dwProcessId,
                                 [](HWND Wnd) { return WindowText(Wnd).rfind("Scrynex", 0) == 0; });
        return Run.Main != nullptr;
    });
    if (!Run.Main) Fail("no visible window captioned \"Scrynex...\" appeared");
    return Run;
}

// A message box or other dialog of the program's, if one is showing.
HWND ProgramDialog(DWORD Pid) {
    return ShownWindowOf(Pid, [](HWND Wnd) { return ClassOf(Wnd) == "#32770"; });
}

std::vector<HWND> Children(HWND Parent, const char* Class);

// The texts of a window's static controls, one after another.
std::string StaticTexts(HWND Wnd) {
    std::string Texts;
    for (HWND Static : Children(Wnd, "Static")) Texts += WindowText(Static) + "\n";
    return Texts;
}

// Waits for a dialog of the program's and answers it, or fails.
HWND WaitDialog(DWORD Pid, const std::string& What) {
    HWND Box = nullptr;
    if (!WaitFor([&] { return (Box = ProgramDialog(Pid)) != nullptr; }, 10000))
        Fail("no dialog came up: " + What);
    return Box;
}

// Starts Exe with Args, which answer in a box before any window: checks
// that the box holds Text, closes it and checks the exit status.
void CheckOptions(const std::string& Exe, const std::vector<std::string>& Args,
                  const std::string& Text, DWORD Status) {
    std::string Line;
    for (const std::string& Arg : Args) Line += " " + Arg;
    PROCESS_INFORMATION Info = Launch(Exe, Args);
    const HWND Box = WaitDialog(Info.dwProcessId, "the box for" + Line);
    std::string Shown;
    const bool Shows =
        WaitFor([&] { return (Shown = StaticTexts(Box)).find(Text) != std::string::npos; }, 3000);
    Check(Shows, "the box for" + Line + " shows \"" + Text + "\"" +
                     (Shows ? "" : " (got \"" + Shown + "\")"));
    PostMessageA(Box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (WaitForSingleObject(Info.hProcess, 20000) != WAIT_OBJECT_0)
        Fail("the program did not end after the box for" + Line);
    DWORD Code = 99;
    GetExitCodeProcess(Info.hProcess, &Code);
    Check(Code == Status, "the program ended with exit status " + std::to_string(Status) +
                              " after" + Line + " (got " + std::to_string(Code) + ")");
    GProgram = nullptr;
    CloseHandle(Info.hThread);
    CloseHandle(Info.hProcess);
}

std::vector<HWND> Children(HWND Parent, const char* Class) {
    struct TFind {
        const char* Class;
        std::vector<HWND> Found;
    } Find{Class, {}};
    EnumChildWindows(
        Parent,
        [](HWND Wnd, LPARAM L) -> BOOL {
            auto* F = reinterpret_cast<TFind*>(L);
            if (lstrcmpiA(ClassOf(Wnd).c_str(), F->Class) == 0) F->Found.push_back(Wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&Find));
    return Find.Found;
}

// Memory inside the program, for the tool bar messages that answer through
// a pointer (they are not copied between processes).
class TRemote {
public:
    TRemote(HANDLE Process, SIZE_T Size) : FProcess(Process) {
        FAddr = VirtualAllocEx(Process, nullptr, Size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!FAddr) Fail("VirtualAllocEx");
    }
    ~TRemote() { VirtualFreeEx(FProcess, FAddr, 0, MEM_RELEASE); }
    TRemote(const TRemote&) = delete;
    TRemote& operator=(const TRemote&) = delete;
    LPARAM Param() const { return reinterpret_cast<LPARAM>(FAddr); }
    void Write(const void* From, SIZE_T Size) const {
        SIZE_T Put = 0;
        if (!WriteProcessMemory(FProcess, FAddr, From, Size, &Put) || Put != Size)
            Fail("WriteProcessMemory");
    }
    void Read(void* To, SIZE_T Size) const {
        SIZE_T Got = 0;
        if (!ReadProcessMemory(FProcess, FAddr, To, Size, &Got) || Got != Size)
            Fail("ReadProcessMemory");
    }

private:
    HANDLE FProcess;
    void* FAddr = nullptr;
};

// The captions of the tool bar buttons that carry text: the menu bar.
std::vector<std::string> MenuBarCaptions(const TRun& Run) {
    for (HWND Bar : Children(Run.Main, TOOLBARCLASSNAMEA)) {
        std::vector<std::string> Captions;
        const int Count = static_cast<int>(SendMessageA(Bar, TB_BUTTONCOUNT, 0, 0));
        TRemote Button(Run.Info.hProcess, sizeof(TBBUTTON));
        TRemote Text(Run.Info.hProcess, 256);
        for (int i = 0; i < Count; ++i) {
            if (!SendMessageA(Bar, TB_GETBUTTON, i, Button.Param())) continue;
            TBBUTTON B{};
            Button.Read(&B, sizeof B);
            if (B.fsStyle & BTNS_SEP) continue;
            const LRESULT Len = SendMessageA(Bar, TB_GETBUTTONTEXTA, B.idCommand, Text.Param());
            if (Len <= 0 || Len >= 256) continue;
            std::string S(static_cast<size_t>(Len), '\0');
            Text.Read(S.data(), S.size());
            Captions.push_back(S);
        }
        if (!Captions.empty()) return Captions;
    }
    return {};
}

std::string Joined(const std::vector<std::string>& V) {
    std::string S;
    for (const auto& Item : V) S += (S.empty() ? "" : " ") + Item;
    return S;
}

void ExpectMenuBar(const TRun& Run, const std::vector<std::string>& Expected) {
    std::vector<std::string> Got;
    WaitFor([&] { return (Got = MenuBarCaptions(Run)) == Expected; }, 5000);
    Check(Got == Expected,
          "menu bar reads \"" + Joined(Expected) + "\" (got \"" + Joined(Got) + "\")");
}

// The window with the keyboard focus in the program's thread.
HWND FocusOf(const TRun& Run) {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    return GetGUIThreadInfo(Run.Info.dwThreadId, &Info) ? Info.hwndFocus : nullptr;
}

// A tooltip of the program's that shows.
HWND ShownToolTip(DWORD Pid) {
    return ShownWindowOf(Pid, [](HWND Wnd) { return ClassOf(Wnd) == TOOLTIPS_CLASSA; });
}

// ------------------------------------------------------------- keyboard

void Key(WORD Vk, bool Up) {
    INPUT In{};
    In.type = INPUT_KEYBOARD;
    In.ki.wVk = Vk;
    In.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &In, sizeof In);
}

void Tap(WORD Vk) {
    Key(Vk, false);
    Key(Vk, true);
    Sleep(150);
}

// The mouse to a point of the screen.
void MoveMouse(int X, int Y) {
    INPUT In{};
    In.type = INPUT_MOUSE;
    In.mi.dx = X * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    In.mi.dy = Y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    In.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &In, sizeof In);
}

// Alt+Letter, then the access keys of the items below it, one by one.
void MenuKeys(const TRun& Run, char Letter, const std::string& Items) {
    SetForegroundWindow(Run.Main);
    WaitFor([&] { return GetForegroundWindow() == Run.Main; }, 3000);
    Key(VK_MENU, false);
    Tap(static_cast<WORD>(Letter));
    Key(VK_MENU, true);
    Sleep(300);
    for (char C : Items) {
        Tap(static_cast<WORD>(C));
        Sleep(150);
    }
    Sleep(300);
}

// -------------------------------------------------------------- pictures

struct TImage {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;  // 0x00RRGGBB, top row first
    std::uint32_t At(int X, int Y) const {
        return Pixels[static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X)];
    }
};

// What the screen shows in the window's rectangle.
TImage Grab(HWND Wnd) {
    RECT R{};
    GetWindowRect(Wnd, &R);
    TImage Img;
    Img.Width = R.right - R.left;
    Img.Height = R.bottom - R.top;
    HDC Screen = GetDC(nullptr);
    HDC Mem = CreateCompatibleDC(Screen);
    BITMAPINFO Bi{};
    Bi.bmiHeader.biSize = sizeof Bi.bmiHeader;
    Bi.bmiHeader.biWidth = Img.Width;
    Bi.bmiHeader.biHeight = -Img.Height;
    Bi.bmiHeader.biPlanes = 1;
    Bi.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    HBITMAP Dib = CreateDIBSection(Screen, &Bi, DIB_RGB_COLORS, &Bits, nullptr, 0);
    HGDIOBJ Old = SelectObject(Mem, Dib);
    BitBlt(Mem, 0, 0, Img.Width, Img.Height, Screen, R.left, R.top, SRCCOPY);
    GdiFlush();
    const auto* P = static_cast<const std::uint32_t*>(Bits);
    Img.Pixels.assign(P, P + static_cast<size_t>(Img.Width) * static_cast<size_t>(Img.Height));
    for (auto& Px : Img.Pixels) Px &= 0xFFFFFF;
    SelectObject(Mem, Old);
    DeleteObject(Dib);
    DeleteDC(Mem);
    ReleaseDC(nullptr, Screen);
    return Img;
}

std::uint32_t Crc32(const std::string& Data) {
    static std::uint32_t Table[256];
    if (!Table[1])
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            Table[n] = c;
        }
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : Data) c = Table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Be32(std::string& S, std::uint32_t V) {
    for (int Shift = 24; Shift >= 0; Shift -= 8) S.push_back(static_cast<char>(V >> Shift));
}

// An RGB PNG with stored (uncompressed) deflate blocks.
void WritePng(const TImage& Img, const std::string& Path) {
    std::string Raw;
    for (int y = 0; y < Img.Height; ++y) {
        Raw.push_back(0);
        for (int x = 0; x < Img.Width; ++x) {
            const std::uint32_t P = Img.At(x, y);
            Raw.push_back(static_cast<char>(P >> 16));
            Raw.push_back(static_cast<char>(P >> 8));
            Raw.push_back(static_cast<char>(P));
        }
    }
    std::string Z = "\x78\x01";
    std::uint32_t A = 1, B = 0;
    for (unsigned char c : Raw) {
        A = (A + c) % 65521;
        B = (B + A) % 65521;
    }
    for (size_t Pos = 0; Pos < Raw.size() || Pos == 0;) {
        const size_t Len = std::min<size_t>(65535, Raw.size() - Pos);
        const bool Last = Pos + Len == Raw.size();
        Z.push_back(Last ? 1 : 0);
        Z.push_back(static_cast<char>(Len & 0xFF));
        Z.push_back(static_cast<char>(Len >> 8));
        Z.push_back(static_cast<char>(~Len & 0xFF));
        Z.push_back(static_cast<char>((~Len >> 8) & 0xFF));
        Z.append(Raw, Pos, Len);
        Pos += Len;
        if (Last) break;
    }
    Be32(Z, (B << 16) | A);
    std::string Png = "\x89PNG\r\n\x1a\n";
    auto Chunk = [&Png](const std::string& Type, const std::string& Data) {
        Be32(Png, static_cast<std::uint32_t>(Data.size()));
        Png += Type + Data;
        Be32(Png, Crc32(Type + Data));
    };
    std::string Header;
    Be32(Header, static_cast<std::uint32_t>(Img.Width));
    Be32(Header, static_cast<std::uint32_t>(Img.Height));
    Header += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk("IHDR", Header);
    Chunk("IDAT", Z);
    Chunk("IEND", "");
    std::ofstream(Path, std::ios::binary) << Png;
}

int Colours(const TImage& Img, int Left, int Top, int Right, int Bottom) {
    std::vector<std::uint32_t> Seen;
    for (int y = Top; y < Bottom; ++y)
        for (int x = Left; x < Right; ++x) {
            const std::uint32_t P = Img.At(x, y);
            bool Known = false;
            for (auto S : Seen) Known = Known || S == P;
            if (!Known) Seen.push_back(P);
            if (Seen.size() > 8) return 9;
        }
    return static_cast<int>(Seen.size());
}

// ------------------------------------------------------------------ files

const char* const kNames[] = {"readme.txt", "docs\\guide.txt", "maps\\east\\level.dat",
                              "maps\\west\\level.dat", "sounds\\bell.wav"};

std::string Content(int i) { return "content of entry " + std::to_string(i) + "\r\n"; }

void Close(TRun& Run) {
    PostMessageA(Run.Main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(Run.Info.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(Run.Info.hProcess, 99);
        Fail("the program did not end after WM_CLOSE");
    }
    DWORD Code = 1;
    GetExitCodeProcess(Run.Info.hProcess, &Code);
    Check(Code == 0, "the program ended with exit status 0 (got " + std::to_string(Code) + ")");
    GProgram = nullptr;
    CloseHandle(Run.Info.hThread);
    CloseHandle(Run.Info.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: smoke_driver SCRYNEX_EXE WORK_DIR SHOT_PNG\n");
        return 2;
    }
    const std::string Source = argv[1], Work = argv[2], Shot = argv[3];
    const std::string Prog = Work + "\\prog", Exe = Prog + "\\scrynex.exe";
    const std::string Archive = Work + "\\sample.umod", Dest = "C:\\scrynex-smoke-dest";
    const std::string Ini = Prog + "\\scrynex.ini";
    CreateDirectoryA(Work.c_str(), nullptr);
    CreateDirectoryA(Prog.c_str(), nullptr);
    // The destination sits near the top of drive C: (the test's own Wine
    // prefix), where the folder browser under Wine finds it by path; it is
    // made afresh so nothing of an earlier run counts.
    std::filesystem::remove_all(Dest);
    CreateDirectoryA(Dest.c_str(), nullptr);
    if (!CopyFileA(Source.c_str(), Exe.c_str(), FALSE)) Fail("copy " + Source);
    DeleteFileA(Ini.c_str());
    umodtest::Archive A;
    for (int i = 0; i < 5; ++i) A.Add(kNames[i], Content(i));
    umodtest::WriteFile(Archive, A.Build());
    const std::string Second = Work + "\\second.umod";
    umodtest::Archive B;
    B.Add("one.txt", "1");
    B.Add("two\\two.txt", "2");
    umodtest::WriteFile(Second, B.Build());

    // The options, as on Linux; the first one met decides.
    const std::string Usage = "Usage: scrynex [options] [file]";
    const struct {
        std::vector<std::string> Args;
        std::string Text;
        DWORD Status;
    } Options[] = {
        {{"-?"}, Usage, 0},
        {{"-h"}, Usage, 0},
        {{"--help", Archive}, Usage, 0},
        {{"-v"}, "scrynex Beta 1 (" UMOD_VERSION ")", 0},
        {{Archive, "--version"}, "scrynex Beta 1 (" UMOD_VERSION ")", 0},
        {{"--bogus", "--help"}, "Unknown option 'bogus'.\n\n" + Usage, 1},
    };
    for (const auto& O : Options) CheckOptions(Exe, O.Args, O.Text, O.Status);

    // First run: no settings file, no archive.
    {
        TRun Run = Start(Exe, {});
        Check(WindowText(Run.Main) == "Scrynex",
              "caption is \"Scrynex\" (got \"" + WindowText(Run.Main) + "\")");
        RECT C{};
        GetClientRect(Run.Main, &C);
        Check(C.right == 632 && C.bottom == 433, "client area is 632 x 433 (got " +
                                                     std::to_string(C.right) + " x " +
                                                     std::to_string(C.bottom) + ")");
        ExpectMenuBar(Run, {"&Datei", "A&ktion", "&Hilfe"});
        const auto Fields = Children(Run.Main, "EDIT");
        Check(Fields.size() == 1 && WaitFor([&] { return FocusOf(Run) == Fields.front(); }, 5000),
              "the destination field has the first focus");
        MenuKeys(Run, 'H', "PE");  // Hilfe, Sprache..., English
        ExpectMenuBar(Run, {"&File", "A&ction", "&Help"});
        Close(Run);
        Check(GetFileAttributesA(Ini.c_str()) != INVALID_FILE_ATTRIBUTES,
              "closing wrote scrynex.ini beside the program");
    }

    // Second run: the archive on the command line, after "--".
    TRun Run = Start(Exe, {"--", Archive});
    Check(WaitFor([&] { return WindowText(Run.Main) == "Scrynex - [sample.umod]"; }, 10000),
          "caption names the archive (got \"" + WindowText(Run.Main) + "\")");
    ExpectMenuBar(Run, {"&File", "A&ction", "&Help"});
    const auto Lists = Children(Run.Main, "LISTBOX");
    Check(Lists.size() == 1, "one list box");
    const HWND List = Lists.front();
    Check(SendMessageA(List, LB_GETCOUNT, 0, 0) == 5, "the list has one row per stored file");

    // Tab goes tab bar, list, field and round, Shift+Tab back; in the list
    // the arrow keys select a row.
    {
        const HWND Field = Children(Run.Main, "EDIT").front();
        const HWND Tabs = Children(Run.Main, WC_TABCONTROLA).front();
        const auto NameOf = [&](HWND W) -> std::string {
            return W == Field ? "field" : W == Tabs ? "tab bar" : W == List ? "list" : ClassOf(W);
        };
        SetForegroundWindow(Run.Main);
        Check(WaitFor([&] { return FocusOf(Run) == Field; }, 5000),
              "the destination field has the first focus");
        std::string Path;
        for (int i = 0; i < 3; ++i) {
            Tap(VK_TAB);
            Path += " " + NameOf(FocusOf(Run));
        }
        Key(VK_SHIFT, false);
        Tap(VK_TAB);
        Key(VK_SHIFT, true);
        Path += " | " + NameOf(FocusOf(Run));
        Check(Path == " tab bar list field | list",
              "Tab goes tab bar, list, field, Shift+Tab back to the list (got" + Path + ")");
        Tap(VK_DOWN);
        Check(WaitFor([&] { return SendMessageA(List, LB_GETCURSEL, 0, 0) == 0; }, 3000),
              "the down arrow selects the first row");
    }

    MenuKeys(Run, 'H', "LD");  // Help, Language..., Deutsch
    ExpectMenuBar(Run, {"&Datei", "A&ktion", "&Hilfe"});

    // Extract all without a destination: the program's own error box, a real
    // message box, in the language the program started with. Enter closes
    // it and the window is active again.
    MenuKeys(Run, 'K', "A");  // Aktion, Alles extrahieren
    HWND Box = nullptr;
    Check(WaitFor([&] { return (Box = ProgramDialog(Run.Info.dwProcessId)) != nullptr; }, 5000),
          "Extract all without a destination shows a box");
    std::string BoxText;
    for (HWND Static : Children(Box, "Static")) BoxText += WindowText(Static);
    Check(WindowText(Box) == "Fehler" &&
              BoxText.find("Please choose first a destination folder.") != std::string::npos,
          "the box is \"Fehler\" asking for a destination (got \"" + WindowText(Box) + "\": \"" +
              BoxText + "\")");
    SetForegroundWindow(Box);
    Tap(VK_RETURN);
    Check(WaitFor([&] { return !IsWindow(Box); }, 5000), "Enter closes the box");
    Check(WaitFor([&] { return GetForegroundWindow() == Run.Main; }, 3000),
          "the main window is active again after the box");

    // The destination through the folder chooser: the shell's folder
    // browser with the program's title; selecting a folder puts its path in
    // the status line (the program's callback); OK fills the edit field.
    const auto Buttons = Children(Run.Main, "TSpeedButton");
    Check(Buttons.size() == 1, "one speed button");
    PostMessageA(Buttons.front(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(Buttons.front(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    const HWND Browser = WaitDialog(Run.Info.dwProcessId, "the folder chooser");
    Check(WaitFor(
              [&] {
                  return StaticTexts(Browser).find("W\xE4hlen Sie einen Ordner aus ...") !=
                         std::string::npos;
              },
              3000),
          "the folder chooser shows the program's title");
    {
        TRemote Path(Run.Info.hProcess, Dest.size() + 1);
        Path.Write(Dest.c_str(), Dest.size() + 1);
        SendMessageA(Browser, BFFM_SETSELECTIONA, TRUE, Path.Param());
    }
    Check(WaitFor([&] { return StaticTexts(Browser).find("Pfad: " + Dest) != std::string::npos; },
                  5000),
          "selecting the destination shows \"Pfad: " + Dest + "\" (got \"" + StaticTexts(Browser) +
              "\")");
    PostMessageA(Browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(Browser, IDOK)));
    Check(WaitFor([&] { return !IsWindow(Browser); }, 5000), "OK closes the folder chooser");
    const auto Edits = Children(Run.Main, "EDIT");
    Check(Edits.size() == 1, "one edit field");
    Check(WaitFor([&] { return WindowText(Edits.front()) == Dest; }, 3000),
          "the chosen folder stands in the edit field (got \"" + WindowText(Edits.front()) + "\")");
    MenuKeys(Run, 'K', "A");  // Aktion, Alles extrahieren
    bool AllThere = WaitFor(
        [&] {
            for (int i = 0; i < 5; ++i)
                if (ReadAll(Dest + "\\" + kNames[i]) != Content(i)) return false;
            return true;
        },
        10000);
    if (HWND Box = ProgramDialog(Run.Info.dwProcessId))
        Fail("a box came up: \"" + WindowText(Box) + "\"");
    Check(AllThere, "Extract all recreated every stored file below the destination");

    // The rows as drawn: each of the five rows shows icon and name in several
    // colours; below them the list is blank.
    RECT W{}, L{};
    GetWindowRect(Run.Main, &W);
    GetClientRect(List, &L);
    POINT Origin{0, 0};
    ClientToScreen(List, &Origin);
    const int Row = static_cast<int>(SendMessageA(List, LB_GETITEMHEIGHT, 0, 0));
    // A click on the second row selects it. The click goes to the window
    // in front; on a busy machine that may not yet be ours, so it is tried
    // again a few times.
    const auto ClickRow = [&] {
        SetForegroundWindow(Run.Main);
        WaitFor([&] { return GetForegroundWindow() == Run.Main; }, 3000);
        const int Sx = GetSystemMetrics(SM_CXSCREEN), Sy = GetSystemMetrics(SM_CYSCREEN);
        INPUT In[3]{};
        for (auto& I : In) {
            I.type = INPUT_MOUSE;
            I.mi.dx = (Origin.x + 40) * 65535 / (Sx - 1);
            I.mi.dy = (Origin.y + Row + Row / 2) * 65535 / (Sy - 1);
        }
        In[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        In[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
        In[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
        for (auto& I : In) {
            SendInput(1, &I, sizeof I);
            Sleep(100);
        }
        return WaitFor([&] { return SendMessageA(List, LB_GETCURSEL, 0, 0) == 1; }, 3000);
    };
    bool Selected = false;
    for (int Attempt = 0; Attempt < 4 && !Selected; ++Attempt) Selected = ClickRow();
    Check(Selected, "a click selects the second row");
    Sleep(300);
    const TImage Img = Grab(Run.Main);
    WritePng(Img, Shot);
    std::printf("screenshot: %s\n", Shot.c_str());
    const int X0 = Origin.x - W.left, Y0 = Origin.y - W.top;
    Check(Row > 0 && X0 >= 0 && Y0 >= 0 && X0 + L.right <= Img.Width &&
              Y0 + 6 * Row + 2 <= Img.Height,
          "the list lies inside the window");
    for (int i = 0; i < 5; ++i)
        Check(Colours(Img, X0, Y0 + i * Row, X0 + L.right, Y0 + (i + 1) * Row) >= 3,
              "row " + std::to_string(i) + " is drawn");
    Check(Colours(Img, X0 + 2, Y0 + 5 * Row + 2, X0 + L.right - 2, Y0 + 6 * Row) == 1,
          "the list is blank below the last row");
    // The clicked row: on the highlight colour, inside the dotted focus
    // rectangle, whose top edge alternates pixel by pixel.
    const COLORREF Sys = GetSysColor(COLOR_HIGHLIGHT);
    const std::uint32_t Highlight = (GetRValue(Sys) << 16) | (GetGValue(Sys) << 8) | GetBValue(Sys);
    int OnHighlight = 0, Changes = 0;
    for (int y = Y0 + Row; y < Y0 + 2 * Row; ++y)
        for (int x = X0; x < X0 + L.right; ++x) OnHighlight += Img.At(x, y) == Highlight;
    for (int x = X0 + 4; x < X0 + L.right - 5; ++x)
        Changes += Img.At(x, Y0 + Row) != Img.At(x + 1, Y0 + Row);
    Check(OnHighlight > Row * L.right / 2, "the selected row is drawn on the highlight colour");
    Check(Changes > (L.right - 10) * 9 / 10, "the selected row shows the dotted focus rectangle");
    // The window icon in the caption: the picture without its background
    // colour (olive), which is transparent.
    POINT Client{0, 0};
    ClientToScreen(Run.Main, &Client);
    int Olive = 0;
    for (int y = 0; y < Client.y - W.top && y < Img.Height; ++y)
        for (int x = 0; x < 40 && x < Img.Width; ++x) Olive += Img.At(x, y) == 0x808000;
    Check(Olive == 0,
          "the caption's icon shows no background colour (" + std::to_string(Olive) + " pixels)");

    // Resting the mouse on each command button shows its hint.
    const struct {
        int Button;
        const char* Hint;
    } Hints[] = {{0,
                  "\xD6"
                  "ffnet einen vorhandenen Umod"},
                 {2, "Auswahl extrahieren"},
                 {3, "Alles extrahieren"}};
    HWND Commands = nullptr;
    for (HWND Bar : Children(Run.Main, TOOLBARCLASSNAMEA))
        if (SendMessageA(Bar, TB_BUTTONCOUNT, 0, 0) == 4) Commands = Bar;
    Check(Commands != nullptr, "the command bar has four buttons");
    for (const auto& H : Hints) {
        RECT B{};
        TRemote Rect(Run.Info.hProcess, sizeof B);
        SendMessageA(Commands, TB_GETITEMRECT, static_cast<WPARAM>(H.Button), Rect.Param());
        Rect.Read(&B, sizeof B);
        POINT Centre{(B.left + B.right) / 2, (B.top + B.bottom) / 2};
        ClientToScreen(Commands, &Centre);
        std::string Shown;
        const bool Ok = WaitFor(
            [&] {
                MoveMouse(Centre.x, Centre.y);
                HWND Tip = ShownToolTip(Run.Info.dwProcessId);
                Shown = Tip ? WindowText(Tip) : std::string();
                return Shown == H.Hint;
            },
            8000);
        Check(Ok, std::string("the hint \"") + H.Hint + "\" shows over button " +
                      std::to_string(H.Button) + " (got \"" + Shown + "\")");
    }
    MoveMouse(W.left + 300, W.bottom - 60);

    // Extract selection writes the selected row's file again, and only it.
    const std::string Selected1 = Dest + "\\" + kNames[1], Other = Dest + "\\" + kNames[2];
    DeleteFileA(Selected1.c_str());
    DeleteFileA(Other.c_str());
    MenuKeys(Run, 'K', "W");  // Aktion, Auswahl extrahieren
    Check(WaitFor([&] { return ReadAll(Selected1) == Content(1); }, 10000),
          "Extract selection wrote the selected file again");
    Check(GetFileAttributesA(Other.c_str()) == INVALID_FILE_ATTRIBUTES,
          "Extract selection wrote no other file");

    // Another archive through the open dialog: its file name typed, OK.
    MenuKeys(Run, 'D', "F");  // Datei, Oeffnen...
    const HWND Open = WaitDialog(Run.Info.dwProcessId, "the open dialog");
    const auto Names = Children(Open, "Edit");
    Check(!Names.empty(), "the open dialog has a file name field");
    SendMessageA(Names.front(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Second.c_str()));
    SendMessageA(GetDlgItem(Open, IDOK), BM_CLICK, 0, 0);
    Check(WaitFor([&] { return WindowText(Run.Main) == "Scrynex - [second.umod]"; }, 10000),
          "the open dialog opened second.umod (caption \"" + WindowText(Run.Main) + "\")");
    Check(SendMessageA(List, LB_GETCOUNT, 0, 0) == 2, "the list shows its two rows");

    Close(Run);
    const std::string Text = ReadAll(Ini);
    std::printf("scrynex.ini:\n%s\n", Text.c_str());
    const std::string Expected = "[Main]\r\nDestPath=" + Dest + "\r\nPosX=";
    Check(Text.rfind(Expected, 0) == 0, "scrynex.ini starts with [Main] and DestPath");
    const size_t X = Text.find("\r\nPosX="), Y = Text.find("\r\nPosY="),
                 Lang = Text.find("\r\nLang=German");
    Check(X != std::string::npos && Y != std::string::npos && Lang != std::string::npos && X < Y &&
              Y < Lang,
          "scrynex.ini holds DestPath, PosX, PosY, Lang=German in that order");
    std::printf("PASS\n");
    return 0;
}
