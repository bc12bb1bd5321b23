// The shell's folder browser: its window, the browse call and the messages
// it takes.

#include "ShellBrowser.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

#include "MountTable.h"

namespace ShellImpl {

// A width or height above zero replaces the standard outer size of the browser window.
int BrowserWidthOverride = 0;
int BrowserHeightOverride = 0;
// When set, runs once the browser's loop has started, with the window's handle.
std::function<void(HWND)> BrowserHook;

namespace {

// Per-item data kept in column 0: the folder path, the item kind and whether the children have
// been read.
constexpr int PathRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;
constexpr int FilledRole = Qt::UserRole + 2;

constexpr int NormalWidth = 320;
constexpr int NormalHeight = 400;

// A null target is skipped; the name is cut to MAX_PATH - 1 bytes so that the terminator always
// fits a MAX_PATH buffer.
void CopyDisplayName(const QTreeWidgetItem* Item, LPSTR Target) {
    if (Target == nullptr) return;
    const String Name = Utf8ToAnsi(Item->text(0).toStdString());
    const std::size_t N = std::min(Name.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::memcpy(Target, Name.data(), N);
    Target[N] = '\0';
}

// A new item of Tree below Parent, or at the top without one; its children
// are read when it is first expanded.
QTreeWidgetItem* NewItem(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text,
                         ItemKind Kind, const std::string& Path,
                         QStyle::StandardPixmap Icon = QStyle::SP_DirIcon) {
    auto* Item = Parent != nullptr ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
    Item->setText(0, Text);
    Item->setIcon(0, Tree->style()->standardIcon(Icon));
    Item->setData(0, KindRole, static_cast<unsigned>(Kind));
    Item->setData(0, PathRole, QString::fromStdString(Path));
    Item->setData(0, FilledRole, false);
    // The expand mark shows before any child exists, since children are only read on expansion;
    // Fill removes it from items that turn out empty.
    Item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return Item;
}

}  // namespace

// ------------------------------------------------------------ the window

BrowserDialog::BrowserDialog(const BROWSEINFOA& Info)
    : Handle{this, this},
      OnlyFileSystem((Info.ulFlags & BIF_RETURNONLYFSDIRS) != 0),
      Callback(Info.lpfn),
      Data(Info.lParam) {
    setWindowTitle(QStringLiteral("Ordner suchen"));
    if (Info.lpszTitle != nullptr) Title = Info.lpszTitle;

    TitleLabel = new QLabel(QString::fromStdString(AnsiToUtf8(Title)), this);
    TitleLabel->setWordWrap(true);
    StatusLabel = new QLabel(this);
    // An ignored horizontal size policy keeps a long status text from widening the layout.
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
    // A frame of 1 pixel left, right and bottom and 30 on top turns the 320x400 default into a
    // 318x369 client area.
    const QMargins Frame = FrameMargins();
    const int Width = BrowserWidthOverride > 0 ? BrowserWidthOverride : NormalWidth;
    const int Height = BrowserHeightOverride > 0 ? BrowserHeightOverride : NormalHeight;
    setFixedSize(Width - Frame.left() - Frame.right(), Height - Frame.top() - Frame.bottom());

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Children are read when an item is first expanded.
    connect(Tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Item) { Fill(Item); });

    // The expanded signal is connected above, so expanding the top item here fills it.
    FillTop(Info.pidlRoot);
}

void BrowserDialog::Start() {
    // BFFM_INITIALIZED goes out before the selection handler is connected; setting the first
    // current item afterwards then sends the first BFFM_SELCHANGED.
    if (Callback != nullptr) Callback(&Handle, BFFM_INITIALIZED, 0, Data);
    connect(Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Current, QTreeWidgetItem*) { SelectionChanged(Current); });
    Tree->setCurrentItem(Tree->topLevelItem(0));
}

LPITEMIDLIST BrowserDialog::ItemListOf(const QTreeWidgetItem* Item) const {
    // Builds a new item list from the item's kind and path; whoever receives it frees it.
    return NewItemList(static_cast<ItemKind>(Item->data(0, KindRole).toUInt()),
                       Item->data(0, PathRole).toString().toStdString());
}

QTreeWidgetItem* BrowserDialog::FindPath(const std::string& Path) {
    QTreeWidgetItem* Item = Tree->topLevelItem(0);
    // An empty path means the top item.
    if (Path.empty()) return Item;
    // cleanPath removes doubled and trailing slashes, so "/srv//data/" compares as "/srv/data".
    const std::string Target = QDir::cleanPath(QString::fromStdString(Path)).toStdString();
    while (Item != nullptr) {
        if (Item->data(0, PathRole).toString().toStdString() == Target) return Item;
        // Children are read on the way down, so a path deep inside unopened folders can still be
        // found.
        Fill(Item);
        // The child whose path leads furthest towards the target; an item
        // without a path (the drives folder) only when none does.
        QTreeWidgetItem* Next = nullptr;
        std::size_t Best = 0;
        for (int I = 0; I < Item->childCount(); ++I) {
            QTreeWidgetItem* Child = Item->child(I);
            const std::string P = Child->data(0, PathRole).toString().toStdString();
            if (P.empty()) {
                if (Next == nullptr) Next = Child;
                continue;
            }
            // A child leads when it is the target, the root, or an ancestor that ends at a '/'
            // boundary. For the target /srv/data/logs among the children / and /srv, both lead and
            // /srv wins as the longer.
            const bool Leads = P == Target || P == "/" ||
                               (Target.compare(0, P.size(), P) == 0 && Target.size() > P.size() &&
                                Target[P.size()] == '/');
            if (Leads && P.size() + 1 > Best) {
                Next = Child;
                Best = P.size() + 1;
            }
        }
        Item = Next;
    }
    // Reached when some level has no child that leads.
    return nullptr;
}

void BrowserDialog::Select(QTreeWidgetItem* Item) {
    // Each ancestor is expanded, which also fills it, so the item is visible before it becomes
    // current.
    for (QTreeWidgetItem* P = Item->parent(); P != nullptr; P = P->parent()) P->setExpanded(true);
    Tree->setCurrentItem(Item);
    Tree->scrollToItem(Item);
}

void BrowserDialog::SetStatusText(const char* Text) {
    // A null text clears the status line.
    Status = Text != nullptr ? Text : "";
    StatusLabel->setText(QString::fromStdString(AnsiToUtf8(Status)));
}

QMargins BrowserDialog::FrameMargins() const {
    const QRect Outer = frameGeometry();
    const QRect Inner = geometry();
    return QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                    Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom());
}

void BrowserDialog::FillTop(LPCITEMIDLIST Root) {
    QTreeWidgetItem* Top;
    // With no root the tree starts at the desktop, and a drives root gets a pathless item. Any
    // other root is shown by its last path component, or by its full path when that component is
    // empty, as for "/".
    if (Root == nullptr)
        Top = NewItem(Tree, nullptr, QStringLiteral("Desktop"), ItemKind::Desktop, DesktopPath(),
                      QStyle::SP_DesktopIcon);
    else if (Root->Kind == ItemKind::Drives)
        Top = NewItem(Tree, nullptr, QStringLiteral("Arbeitsplatz"), ItemKind::Drives,
                      std::string(), QStyle::SP_ComputerIcon);
    else {
        const std::string Path = ItemListPath(Root);
        const QString Name = QDir(QString::fromStdString(Path)).dirName();
        Top = NewItem(Tree, nullptr, Name.isEmpty() ? QString::fromStdString(Path) : Name,
                      Root->Kind, Path);
    }
    Top->setExpanded(true);  // fills it
}

void BrowserDialog::Fill(QTreeWidgetItem* Item) {
    // The flag is set before reading, so later expansions and FindPath never add the children
    // twice.
    if (Item->data(0, FilledRole).toBool()) return;
    Item->setData(0, FilledRole, true);
    const auto Kind = static_cast<ItemKind>(Item->data(0, KindRole).toUInt());
    if (Kind == ItemKind::Drives) {
        // Each mount point becomes a drive child named by its full path.
        for (const std::string& Point : MountedFileSystems())
            NewItem(Tree, Item, QString::fromStdString(Point), ItemKind::Folder, Point,
                    QStyle::SP_DriveHDIcon);
    } else {
        // The desktop lists the drives item first, then its own subfolders.
        if (Kind == ItemKind::Desktop)
            NewItem(Tree, Item, QStringLiteral("Arbeitsplatz"), ItemKind::Drives, std::string(),
                    QStyle::SP_ComputerIcon);
        const QString Path = Item->data(0, PathRole).toString();
        if (!Path.isEmpty()) {
            // Only directories, without . and .., sorted by name ignoring case.
            const QStringList Names = QDir(Path).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                           QDir::Name | QDir::IgnoreCase);
            for (const QString& Name : Names) {
                const QString Child =
                    Path.endsWith(QLatin1Char('/')) ? Path + Name : Path + QLatin1Char('/') + Name;
                NewItem(Tree, Item, Name, ItemKind::Folder, Child.toStdString());
            }
        }
    }
    // An item found empty drops the expand mark it was given at creation.
    if (Item->childCount() == 0) Item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void BrowserDialog::SelectionChanged(QTreeWidgetItem* Item) {
    // With nothing current, OK is allowed only when any folder may be chosen.
    if (Item == nullptr) {
        OkButton->setEnabled(!OnlyFileSystem);
        return;
    }
    String Ansi;
    const bool HasPath = AnsiPathOf(Item->data(0, PathRole).toString().toStdString(), Ansi);
    // An item whose path AnsiPathOf cannot give enables OK only when file-system folders aren't
    // required.
    OkButton->setEnabled(HasPath || !OnlyFileSystem);
    if (Callback == nullptr) return;
    // The list belongs to the browser: the callback only borrows it.
    LPITEMIDLIST List = ItemListOf(Item);
    // Without a list, the callback hears nothing of this selection.
    if (List == nullptr) return;
    Callback(&Handle, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(List), Data);
    CoTaskMemFree(List);
}

}  // namespace ShellImpl

// ----------------------------------------------------------- the shell calls

using namespace ShellImpl;

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* lpbi) {
    // Without an info block or a running Qt application there is nothing to show, and the result
    // is null.
    if (lpbi == nullptr || QGuiApplication::instance() == nullptr) return nullptr;
    BrowserDialog Dialog(*lpbi);
    Dialog.Start();

    // No owner and no application-wide modality: the loop below is the
    // browser's own, and every other window keeps taking input.
    Dialog.setWindowModality(Qt::NonModal);
    QEventLoop Loop;
    // Closing the dialog by OK, by Cancel or by reject ends the local loop.
    QObject::connect(&Dialog, &QDialog::finished, &Loop, &QEventLoop::quit);
    Dialog.show();
    if (BrowserHook) {
        // The zero timer runs the hook from inside the loop below, once the window shows; a dialog
        // the hook leaves open is rejected, so the call always returns.
        QTimer::singleShot(0, &Dialog, [&Dialog] {
            const auto Hook = BrowserHook;  // the hook may replace itself
            Hook(&Dialog.Handle);
            if (Dialog.isVisible()) Dialog.reject();
        });
    }
    // The loop starts only while the window is still shown.
    if (Dialog.isVisible()) Loop.exec(QEventLoop::DialogExec);
    Dialog.hide();

    // Cancel, or closing without OK, returns null.
    if (Dialog.result() != QDialog::Accepted) return nullptr;
    QTreeWidgetItem* Chosen = Dialog.Tree->currentItem();
    if (Chosen == nullptr) return nullptr;
    // The chosen item's text goes into the caller's buffer, and the returned list is newly built
    // for the caller.
    CopyDisplayName(Chosen, lpbi->pszDisplayName);
    return Dialog.ItemListOf(Chosen);
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM /*wParam*/, LPARAM lParam) {
    // A null handle, or one with no browser, is ignored; every message answers 0.
    if (hWnd == nullptr || hWnd->Browser == nullptr) return 0;
    // Only the status text message has an effect; lParam carries the ANSI text.
    if (Msg == BFFM_SETSTATUSTEXTA)
        hWnd->Browser->SetStatusText(reinterpret_cast<const char*>(lParam));
    return 0;
}
