// The folder browser behind the shell calls, on Qt Widgets.

#include "ShellApi.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ShellTest.h"
#include "SysUtils.h"

// ---------------------------------------------------------------------------
// Item identifier lists

namespace {

// Kind kept in each item list and in each tree row: the desktop, the drives folder, or a plain
// folder.
enum class ItemKind : std::uint32_t { Desktop, Drives, Folder };

// Number of blocks from CoTaskMemAlloc not yet freed; LiveItemLists reads it so a test can see
// that every list handed out was released.
std::atomic<int> LiveAllocations{0};
// Set through SetSpecialFoldersMissing; while true, SHGetSpecialFolderLocation fails for every
// folder id.
bool SpecialFoldersMissing = false;

}  // namespace

// The header is followed by PathLength bytes of the item's Linux path (UTF-8)
// and a NUL. Items without a file-system path have PathLength 0.
struct ITEMIDLIST {
    ItemKind Kind;
    // Byte count of the path after the header, without its NUL; ItemListPath reads exactly this
    // many bytes.
    std::uint32_t PathLength;
};

// Allocates with malloc and counts each success; a request for zero bytes takes one, so a
// successful call never returns null.
void* CoTaskMemAlloc(std::size_t cb)
{
    void* P = std::malloc(cb == 0 ? 1 : cb);
    if (P != nullptr)
        ++LiveAllocations;
    return P;
}

// Null is ignored and not counted, so the counter only falls for blocks that were handed out.
void CoTaskMemFree(void* pv)
{
    if (pv == nullptr)
        return;
    --LiveAllocations;
    std::free(pv);
}

namespace {

// Builds one block: the header, then the path's bytes and its NUL right behind it. Example:
// "/home" gives sizeof(ITEMIDLIST) + 6 bytes with PathLength 5. Null when allocation fails; the
// caller frees the block with CoTaskMemFree.
LPITEMIDLIST NewItemList(ItemKind Kind, const std::string& Path)
{
    auto* List = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(sizeof(ITEMIDLIST) + Path.size() + 1));
    if (List == nullptr)
        return nullptr;
    List->Kind = Kind;
    List->PathLength = static_cast<std::uint32_t>(Path.size());
    std::memcpy(reinterpret_cast<char*>(List + 1), Path.c_str(), Path.size() + 1);
    return List;
}

// Reads the path stored right after the header; empty for the drives item.
std::string ItemListPath(LPCITEMIDLIST List)
{
    return std::string(reinterpret_cast<const char*>(List + 1), List->PathLength);
}

// The path as the shell hands it out: Windows-1252, shorter than MAX_PATH.
// A Linux path that Windows-1252 cannot spell, or that is too long, has no
// path the program could use, so the item counts as one without a path.
bool AnsiPathOf(const std::string& Path, String& Ansi)
{
    // An empty path is an item without a file-system path, such as the drives folder.
    if (Path.empty())
        return false;
    Ansi = Utf8ToAnsi(Path);
    // Converting back to UTF-8 must give the same path, so a name with a character Windows-1252
    // lacks fails; the length check leaves room for the NUL within MAX_PATH.
    return Ansi.size() < static_cast<std::size_t>(MAX_PATH) && AnsiToUtf8(Ansi) == Path;
}

std::string DesktopPath()
{
    // Empty when the desktop location is unknown or its folder does not exist; the desktop item
    // then has no path and lists only the drives folder.
    const QString Dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (Dir.isEmpty() || !QDir(Dir).exists())
        return std::string();
    return QDir::cleanPath(Dir).toStdString();
}

}  // namespace

// Only the drives and desktop ids are answered; any other id gives E_INVALIDARG and leaves *ppidl
// untouched. On success the caller owns the list and frees it with CoTaskMemFree.
HRESULT SHGetSpecialFolderLocation(HWND /*hwndOwner*/, int csidl, LPITEMIDLIST* ppidl)
{
    LPITEMIDLIST List;
    if (SpecialFoldersMissing)
        return E_INVALIDARG;
    if (csidl == CSIDL_DRIVES)
        List = NewItemList(ItemKind::Drives, std::string());
    else if (csidl == CSIDL_DESKTOP)
        List = NewItemList(ItemKind::Desktop, DesktopPath());
    else
        return E_INVALIDARG;
    if (List == nullptr)
        return E_OUTOFMEMORY;
    *ppidl = List;
    return S_OK;
}

// pszPath must hold MAX_PATH bytes; on failure it gets an empty string and 0 is returned, as for
// the drives item or a path Windows-1252 cannot spell.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath)
{
    String Ansi;
    if (pidl == nullptr || !AnsiPathOf(ItemListPath(pidl), Ansi)) {
        pszPath[0] = '\0';
        return 0;
    }
    std::memcpy(pszPath, Ansi.c_str(), Ansi.size() + 1);
    return 1;
}

// ---------------------------------------------------------------------------
// Mounted file systems: the drives of this computer

namespace {

// Mount points in the mount table escape blanks, tabs, newlines and
// backslashes as three octal digits.
std::string UnescapeMountField(const std::string& Field)
{
    // Example: the field "/mnt/my\040disk" decodes to "/mnt/my disk". A backslash without three
    // octal digits after it is copied as it is.
    std::string Out;
    for (std::size_t I = 0; I < Field.size(); ++I) {
        // The bound makes sure three characters follow the backslash before they are read.
        if (Field[I] == '\\' && I + 3 < Field.size()) {
            const std::string Digits = Field.substr(I + 1, 3);
            if (std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '7'; })) {
                Out += static_cast<char>(std::stoi(Digits, nullptr, 8));
                I += 3;
                continue;
            }
        }
        Out += Field[I];
    }
    return Out;
}

// File-system types that hold no user files; mounts of these types stay out of the drives list.
bool IsPseudoFileSystem(const std::string& Type)
{
    static const std::set<std::string> Pseudo = {
        "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs",
        "devpts", "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs",
        "proc", "pstore", "rpc_pipefs", "securityfs", "selinuxfs", "sysfs", "tracefs",
    };
    return Pseudo.count(Type) != 0;
}

// The kernel's and the system's own trees, where nothing is extracted.
bool IsSystemTree(const std::string& MountPoint)
{
    // Matches whole path parts only: "/dev" and "/dev/shm" count, "/devices" does not.
    for (const char* Top : {"/proc", "/sys", "/dev", "/run"}) {
        const std::size_t N = std::strlen(Top);
        if (MountPoint.compare(0, N, Top) == 0 && (MountPoint.size() == N || MountPoint[N] == '/'))
            return true;
    }
    return false;
}

// Reads this process's mount table, keeps absolute mount points of real file systems outside the
// system trees, and returns them sorted without duplicates. If the table cannot be read, only "/"
// comes back.
std::vector<std::string> MountedFileSystems()
{
    std::set<std::string> Points;
    std::ifstream Table("/proc/self/mounts");
    std::string Line;
    while (std::getline(Table, Line)) {
        std::istringstream Fields(Line);
        std::string Device, Point, Type;
        // Lines with fewer than three fields are skipped.
        if (!(Fields >> Device >> Point >> Type))
            continue;
        Point = UnescapeMountField(Point);
        if (Point.empty() || Point[0] != '/' || IsPseudoFileSystem(Type) || IsSystemTree(Point))
            continue;
        Points.insert(Point);
    }
    // The root is listed even when its mount was filtered out or is missing.
    Points.insert("/");  // "/" sorts first
    return std::vector<std::string>(Points.begin(), Points.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// The browser window

namespace {

// Per-row data kept in column 0: the row's Linux path, its ItemKind, and whether its children were
// loaded.
constexpr int PathRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;
constexpr int FilledRole = Qt::UserRole + 2;

// Outer size of the browser window in pixels, unless SetBrowserSize gives positive values.
constexpr int NormalWidth = 320;
constexpr int NormalHeight = 400;

// Zero means no override; these are set only through ShellTest.
int ScreenWidthOverride = 0;
int ScreenHeightOverride = 0;
int BrowserWidthOverride = 0;
int BrowserHeightOverride = 0;
// Called with the browser's handle once its event loop runs; set through SetBrowserHook.
std::function<void(HWND)> BrowserHook;

class BrowserDialog;

}  // namespace

// The handle passed to the callback and to the window functions; for the browser both members
// point at the dialog.
struct HWND__ {
    QWidget* Widget;
    BrowserDialog* Browser;
};

namespace {

class BrowserDialog : public QDialog {
public:
    // Takes the flags, callback and its data from Info, builds the title, status line, tree and
    // buttons, sizes the window and fills the top item. The status line shows only with
    // BIF_STATUSTEXT.
    explicit BrowserDialog(const BROWSEINFOA& Info)
        : Handle{this, this},
          OnlyFileSystem((Info.ulFlags & BIF_RETURNONLYFSDIRS) != 0),
          Callback(Info.lpfn),
          Data(Info.lParam)
    {
        setWindowTitle(QStringLiteral("Ordner suchen"));
        // A null title leaves Title empty.
        if (Info.lpszTitle != nullptr)
            Title = Info.lpszTitle;

        TitleLabel = new QLabel(QString::fromStdString(AnsiToUtf8(Title)), this);
        TitleLabel->setWordWrap(true);
        StatusLabel = new QLabel(this);
        // The ignored width lets a long status text be cut rather than widen the fixed-size
        // window.
        StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusLabel->setVisible((Info.ulFlags & BIF_STATUSTEXT) != 0);
        Tree = new QTreeWidget(this);
        Tree->setHeaderHidden(true);
        Tree->setRootIsDecorated(true);
        Tree->setUniformRowHeights(true);
        OkButton = new QPushButton(QStringLiteral("OK"), this);
        OkButton->setDefault(true);
        CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);

        auto* Buttons = new QHBoxLayout;
        Buttons->addStretch();
        Buttons->addWidget(OkButton);
        Buttons->addWidget(CancelButton);
        auto* Layout = new QVBoxLayout(this);
        Layout->addWidget(TitleLabel);
        Layout->addWidget(StatusLabel);
        Layout->addWidget(Tree, 1);
        Layout->addLayout(Buttons);

        // The window exists, frame included, before the caller hears of it;
        // the size asked for is the outer one.
        winId();
        // Example: with frame margins 1, 30, 1 and 1 the fixed client size is 318 by 369, so the
        // framed window is 320 by 400.
        const QMargins Frame = FrameMargins();
        const int Width = BrowserWidthOverride > 0 ? BrowserWidthOverride : NormalWidth;
        const int Height = BrowserHeightOverride > 0 ? BrowserHeightOverride : NormalHeight;
        setFixedSize(Width - Frame.left() - Frame.right(), Height - Frame.top() - Frame.bottom());

        connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
        connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
        // Connected before FillTop, which fills the top item by expanding it and needs this signal
        // for that.
        connect(Tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Item) { Fill(Item); });

        FillTop(Info.pidlRoot);
    }

    // Tells the caller the browser exists, then selects the top item, as the
    // shell's own browser does before it is shown.
    void Start()
    {
        // The callback gets the handle, through which it can send status text or move the window
        // before it is shown.
        if (Callback != nullptr)
            Callback(&Handle, BFFM_INITIALIZED, 0, Data);
        // Connected only after BFFM_INITIALIZED, so selection changes made while that callback ran
        // send no BFFM_SELCHANGED.
        connect(Tree, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* Current, QTreeWidgetItem*) { SelectionChanged(Current); });
        Tree->setCurrentItem(Tree->topLevelItem(0));
    }

    // A new list for the row's kind and path; the caller owns it and frees it with CoTaskMemFree.
    // Null if allocation fails.
    LPITEMIDLIST ItemListOf(const QTreeWidgetItem* Item) const
    {
        return NewItemList(static_cast<ItemKind>(Item->data(0, KindRole).toUInt()),
                           Item->data(0, PathRole).toString().toStdString());
    }

    // Walks down from the top item, loading each row's children on the way, towards the row whose
    // path equals Path once cleaned. An empty Path gives the top item; null when no child leads
    // on.
    QTreeWidgetItem* FindPath(const std::string& Path)
    {
        QTreeWidgetItem* Item = Tree->topLevelItem(0);
        if (Path.empty())
            return Item;
        const std::string Target = QDir::cleanPath(QString::fromStdString(Path)).toStdString();
        while (Item != nullptr) {
            if (Item->data(0, PathRole).toString().toStdString() == Target)
                return Item;
            Fill(Item);
            // The child whose path leads furthest towards the target; an item
            // without a path (the drives folder) only when none does.
            QTreeWidgetItem* Next = nullptr;
            std::size_t Best = 0;
            for (int I = 0; I < Item->childCount(); ++I) {
                QTreeWidgetItem* Child = Item->child(I);
                const std::string P = Child->data(0, PathRole).toString().toStdString();
                if (P.empty()) {
                    if (Next == nullptr)
                        Next = Child;
                    continue;
                }
                const bool Leads = P == Target || P == "/" ||
                                   (Target.compare(0, P.size(), P) == 0 && Target.size() > P.size() && Target[P.size()] == '/');
                // Example, target "/mnt/data": under the desktop no folder leads, so the drives
                // row is taken; under it "/" scores 2 and "/mnt/data" scores 10, so the exact
                // mount wins.
                if (Leads && P.size() + 1 > Best) {
                    Next = Child;
                    Best = P.size() + 1;
                }
            }
            Item = Next;
        }
        return nullptr;
    }

    // Expanding each ancestor also loads its children through the itemExpanded signal.
    void Select(QTreeWidgetItem* Item)
    {
        for (QTreeWidgetItem* P = Item->parent(); P != nullptr; P = P->parent())
            P->setExpanded(true);
        Tree->setCurrentItem(Item);
        Tree->scrollToItem(Item);
    }

    // Null clears the status; Status keeps the Windows-1252 text, which the label shows converted
    // to UTF-8.
    void SetStatusText(const char* Text)
    {
        Status = Text != nullptr ? Text : "";
        StatusLabel->setText(QString::fromStdString(AnsiToUtf8(Status)));
    }

    HWND__ Handle;
    String Title;
    String Status;
    QLabel* TitleLabel;
    QLabel* StatusLabel;
    QTreeWidget* Tree;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    // The distance between the frame's and the client area's rectangles on each side.
    QMargins FrameMargins() const
    {
        const QRect Outer = frameGeometry();
        const QRect Inner = geometry();
        return QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                        Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom());
    }

    // Each row starts unfilled with an expand arrow, so its children are loaded only when it is
    // first expanded.
    QTreeWidgetItem* NewItem(QTreeWidgetItem* Parent, const QString& Text, ItemKind Kind, const std::string& Path,
                             QStyle::StandardPixmap Icon = QStyle::SP_DirIcon)
    {
        auto* Item = Parent != nullptr ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
        Item->setText(0, Text);
        Item->setIcon(0, style()->standardIcon(Icon));
        Item->setData(0, KindRole, static_cast<unsigned>(Kind));
        Item->setData(0, PathRole, QString::fromStdString(Path));
        Item->setData(0, FilledRole, false);
        Item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return Item;
    }

    // A null root starts at the desktop and a drives root at the drives folder; any other list
    // starts at its own folder, named by its last path part or, when that is empty as for "/", by
    // the whole path.
    void FillTop(LPCITEMIDLIST Root)
    {
        QTreeWidgetItem* Top;
        if (Root == nullptr)
            Top = NewItem(nullptr, QStringLiteral("Desktop"), ItemKind::Desktop, DesktopPath(), QStyle::SP_DesktopIcon);
        else if (Root->Kind == ItemKind::Drives)
            Top = NewItem(nullptr, QStringLiteral("Arbeitsplatz"), ItemKind::Drives, std::string(), QStyle::SP_ComputerIcon);
        else {
            const std::string Path = ItemListPath(Root);
            const QString Name = QDir(QString::fromStdString(Path)).dirName();
            Top = NewItem(nullptr, Name.isEmpty() ? QString::fromStdString(Path) : Name, Root->Kind, Path);
        }
        Top->setExpanded(true);  // fills it
    }

    // Loads a row's children once: mount points under the drives row; under the desktop the drives
    // row and then the desktop's folders; under other rows their subfolders, sorted by name
    // ignoring case. A row with no children loses its arrow.
    void Fill(QTreeWidgetItem* Item)
    {
        if (Item->data(0, FilledRole).toBool())
            return;
        Item->setData(0, FilledRole, true);
        const auto Kind = static_cast<ItemKind>(Item->data(0, KindRole).toUInt());
        if (Kind == ItemKind::Drives) {
            for (const std::string& Point : MountedFileSystems())
                NewItem(Item, QString::fromStdString(Point), ItemKind::Folder, Point, QStyle::SP_DriveHDIcon);
        } else {
            if (Kind == ItemKind::Desktop)
                NewItem(Item, QStringLiteral("Arbeitsplatz"), ItemKind::Drives, std::string(), QStyle::SP_ComputerIcon);
            const QString Path = Item->data(0, PathRole).toString();
            if (!Path.isEmpty()) {
                const QStringList Names = QDir(Path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
                for (const QString& Name : Names) {
                    // Avoids a doubled slash under "/": "/" and "home" give "/home".
                    const QString Child = Path.endsWith(QLatin1Char('/')) ? Path + Name : Path + QLatin1Char('/') + Name;
                    NewItem(Item, Name, ItemKind::Folder, Child.toStdString());
                }
            }
        }
        if (Item->childCount() == 0)
            Item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    }

    // With no row, or a row without a usable path, OK is enabled only when BIF_RETURNONLYFSDIRS
    // was not given.
    void SelectionChanged(QTreeWidgetItem* Item)
    {
        if (Item == nullptr) {
            OkButton->setEnabled(!OnlyFileSystem);
            return;
        }
        String Ansi;
        const bool HasPath = AnsiPathOf(Item->data(0, PathRole).toString().toStdString(), Ansi);
        OkButton->setEnabled(HasPath || !OnlyFileSystem);
        if (Callback == nullptr)
            return;
        // The list belongs to the browser: the callback only borrows it.
        LPITEMIDLIST List = ItemListOf(Item);
        if (List == nullptr)
            return;
        Callback(&Handle, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(List), Data);
        CoTaskMemFree(List);
    }

    bool OnlyFileSystem;
    BFFCALLBACK Callback;
    LPARAM Data;
};

// Copies the row's text, converted to Windows-1252 and cut to MAX_PATH - 1 bytes, and ends it with
// a NUL; a null target is skipped.
void CopyDisplayName(const QTreeWidgetItem* Item, LPSTR Target)
{
    if (Target == nullptr)
        return;
    const String Name = Utf8ToAnsi(Item->text(0).toStdString());
    const std::size_t N = std::min(Name.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::memcpy(Target, Name.data(), N);
    Target[N] = '\0';
}

}  // namespace

// Returns null without a Qt application, on cancel or with no current row; otherwise writes the
// display name and returns a new list the caller frees with CoTaskMemFree.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* lpbi)
{
    if (lpbi == nullptr || QGuiApplication::instance() == nullptr)
        return nullptr;
    // The dialog lives on this stack frame, so the handle given to the callback and the hook is
    // valid only until this call returns.
    BrowserDialog Dialog(*lpbi);
    Dialog.Start();

    // No owner and no application-wide modality: the loop below is the
    // browser's own, and every other window keeps taking input.
    Dialog.setWindowModality(Qt::NonModal);
    QEventLoop Loop;
    QObject::connect(&Dialog, &QDialog::finished, &Loop, &QEventLoop::quit);
    Dialog.show();
    if (BrowserHook) {
        // The zero timer fires once the loop below runs, so the hook sees the shown window; a
        // dialog still open after the hook is cancelled, so the call never waits on it.
        QTimer::singleShot(0, &Dialog, [&Dialog] {
            const auto Hook = BrowserHook;  // the hook may replace itself
            Hook(&Dialog.Handle);
            if (Dialog.isVisible())
                Dialog.reject();
        });
    }
    // A dialog already closed has sent finished before the loop could hear it, so the loop runs
    // only while the dialog is shown.
    if (Dialog.isVisible())
        Loop.exec(QEventLoop::DialogExec);
    Dialog.hide();

    // A rejected dialog, including one the hook left open, returns null here.
    if (Dialog.result() != QDialog::Accepted)
        return nullptr;
    QTreeWidgetItem* Chosen = Dialog.Tree->currentItem();
    if (Chosen == nullptr)
        return nullptr;
    CopyDisplayName(Chosen, lpbi->pszDisplayName);
    return Dialog.ItemListOf(Chosen);
}

// Only BFFM_SETSTATUSTEXTA is acted on; every message returns 0, and a handle without a browser is
// ignored.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM /*wParam*/, LPARAM lParam)
{
    if (hWnd == nullptr || hWnd->Browser == nullptr)
        return 0;
    if (Msg == BFFM_SETSTATUSTEXTA)
        hWnd->Browser->SetStatusText(reinterpret_cast<const char*>(lParam));
    return 0;
}

// Right and bottom lie one past the last pixel, as in a Win32 RECT: a window 320 wide at x 10
// gives left 10, right 330.
BOOL GetWindowRect(HWND hWnd, RECT* lpRect)
{
    if (hWnd == nullptr || lpRect == nullptr)
        return 0;
    const QRect R = hWnd->Widget->frameGeometry();
    lpRect->left = R.left();
    lpRect->top = R.top();
    lpRect->right = R.left() + R.width();
    lpRect->bottom = R.top() + R.height();
    return 1;
}

int GetSystemMetrics(int nIndex)
{
    // The override counts only when both parts are positive, since QSize::isEmpty holds if either
    // is zero or less; without a screen both are 0. Other indexes give 0.
    QSize Size(ScreenWidthOverride, ScreenHeightOverride);
    if (Size.isEmpty()) {
        const QScreen* Screen = QGuiApplication::primaryScreen();
        Size = Screen != nullptr ? Screen->geometry().size() : QSize(0, 0);
    }
    if (nIndex == SM_CXSCREEN)
        return Size.width();
    if (nIndex == SM_CYSCREEN)
        return Size.height();
    return 0;
}

// Moves and resizes the dialog unless SWP_NOMOVE or SWP_NOSIZE is set; the z-order handle is
// ignored.
BOOL SetWindowPos(HWND hWnd, HWND /*hWndInsertAfter*/, int X, int Y, int cx, int cy, UINT uFlags)
{
    if (hWnd == nullptr)
        return 0;
    if ((uFlags & SWP_NOMOVE) == 0)
        hWnd->Widget->move(X, Y);
    if ((uFlags & SWP_NOSIZE) == 0)
        hWnd->Widget->resize(cx, cy);
    return 1;
}

// ---------------------------------------------------------------------------
// Test access

namespace ShellTest {

void SetBrowserHook(std::function<void(HWND)> Hook) { BrowserHook = std::move(Hook); }

void SetScreenSize(int Width, int Height)
{
    ScreenWidthOverride = Width;
    ScreenHeightOverride = Height;
}

// Positive values replace the 320 by 400 outer size for browsers made afterwards.
void SetBrowserSize(int Width, int Height)
{
    BrowserWidthOverride = Width;
    BrowserHeightOverride = Height;
}

void SetSpecialFoldersMissing(bool Missing) { SpecialFoldersMissing = Missing; }

// Finds the row through FindPath, loading rows on the way, then makes it current with its
// ancestors expanded; false when no row matches.
bool SelectPath(HWND Browser, const std::string& Path)
{
    QTreeWidgetItem* Item = Browser->Browser->FindPath(Path);
    if (Item == nullptr)
        return false;
    Browser->Browser->Select(Item);
    return true;
}

String TitleText(HWND Browser) { return Browser->Browser->Title; }
String StatusText(HWND Browser) { return Browser->Browser->Status; }
bool OkEnabled(HWND Browser) { return Browser->Browser->OkButton->isEnabled(); }

std::string SelectedText(HWND Browser)
{
    const QTreeWidgetItem* Item = Browser->Browser->Tree->currentItem();
    return Item != nullptr ? Item->text(0).toStdString() : std::string();
}

// The click emits clicked, which accepts or rejects the dialog and so ends the loop in
// SHBrowseForFolderA.
void PressOk(HWND Browser) { Browser->Browser->OkButton->click(); }
void PressCancel(HWND Browser) { Browser->Browser->CancelButton->click(); }
bool IsOpen(HWND Browser) { return Browser->Browser->isVisible(); }

// Zero once every list handed out has been freed.
int LiveItemLists() { return LiveAllocations.load(); }

}  // namespace ShellTest
