// The folder browser's window. Layer-internal: the shell calls
// (ShellBrowser.cpp) and the test access (ShellTest.cpp) use it.
#pragma once

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>

#include "MountTable.h"
#include "ShellShared.h"

namespace ShellImpl {

class BrowserDialog;

}  // namespace ShellImpl

struct HWND__ {
    QWidget* Widget;
    ShellImpl::BrowserDialog* Browser;
};

namespace ShellImpl {

constexpr int PathRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;
constexpr int FilledRole = Qt::UserRole + 2;

constexpr int NormalWidth = 320;
constexpr int NormalHeight = 400;

class BrowserDialog : public QDialog {
public:
    explicit BrowserDialog(const BROWSEINFOA& Info)
        : Handle{this, this},
          OnlyFileSystem((Info.ulFlags & BIF_RETURNONLYFSDIRS) != 0),
          Callback(Info.lpfn),
          Data(Info.lParam) {
        setWindowTitle(QStringLiteral("Ordner suchen"));
        if (Info.lpszTitle != nullptr) Title = Info.lpszTitle;

        TitleLabel = new QLabel(QString::fromStdString(AnsiToUtf8(Title)), this);
        TitleLabel->setWordWrap(true);
        StatusLabel = new QLabel(this);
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
        const QMargins Frame = FrameMargins();
        const int Width = BrowserWidthOverride > 0 ? BrowserWidthOverride : NormalWidth;
        const int Height = BrowserHeightOverride > 0 ? BrowserHeightOverride : NormalHeight;
        setFixedSize(Width - Frame.left() - Frame.right(), Height - Frame.top() - Frame.bottom());

        connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
        connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
        connect(Tree, &QTreeWidget::itemExpanded, this,
                [this](QTreeWidgetItem* Item) { Fill(Item); });

        FillTop(Info.pidlRoot);
    }

    // Tells the caller the browser exists, then selects the top item, as the
    // shell's own browser does before it is shown.
    void Start() {
        if (Callback != nullptr) Callback(&Handle, BFFM_INITIALIZED, 0, Data);
        connect(Tree, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* Current, QTreeWidgetItem*) { SelectionChanged(Current); });
        Tree->setCurrentItem(Tree->topLevelItem(0));
    }

    LPITEMIDLIST ItemListOf(const QTreeWidgetItem* Item) const {
        return NewItemList(static_cast<ItemKind>(Item->data(0, KindRole).toUInt()),
                           Item->data(0, PathRole).toString().toStdString());
    }

    QTreeWidgetItem* FindPath(const std::string& Path) {
        QTreeWidgetItem* Item = Tree->topLevelItem(0);
        if (Path.empty()) return Item;
        const std::string Target = QDir::cleanPath(QString::fromStdString(Path)).toStdString();
        while (Item != nullptr) {
            if (Item->data(0, PathRole).toString().toStdString() == Target) return Item;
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
                const bool Leads = P == Target || P == "/" ||
                                   (Target.compare(0, P.size(), P) == 0 &&
                                    Target.size() > P.size() && Target[P.size()] == '/');
                if (Leads && P.size() + 1 > Best) {
                    Next = Child;
                    Best = P.size() + 1;
                }
            }
            Item = Next;
        }
        return nullptr;
    }

    void Select(QTreeWidgetItem* Item) {
        for (QTreeWidgetItem* P = Item->parent(); P != nullptr; P = P->parent())
            P->setExpanded(true);
        Tree->setCurrentItem(Item);
        Tree->scrollToItem(Item);
    }

    void SetStatusText(const char* Text) {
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
    QMargins FrameMargins() const {
        const QRect Outer = frameGeometry();
        const QRect Inner = geometry();
        return QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                        Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom());
    }

    QTreeWidgetItem* NewItem(QTreeWidgetItem* Parent, const QString& Text, ItemKind Kind,
                             const std::string& Path,
                             QStyle::StandardPixmap Icon = QStyle::SP_DirIcon) {
        auto* Item = Parent != nullptr ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
        Item->setText(0, Text);
        Item->setIcon(0, style()->standardIcon(Icon));
        Item->setData(0, KindRole, static_cast<unsigned>(Kind));
        Item->setData(0, PathRole, QString::fromStdString(Path));
        Item->setData(0, FilledRole, false);
        Item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return Item;
    }

    void FillTop(LPCITEMIDLIST Root) {
        QTreeWidgetItem* Top;
        if (Root == nullptr)
            Top = NewItem(nullptr, QStringLiteral("Desktop"), ItemKind::Desktop, DesktopPath(),
                          QStyle::SP_DesktopIcon);
        else if (Root->Kind == ItemKind::Drives)
            Top = NewItem(nullptr, QStringLiteral("Arbeitsplatz"), ItemKind::Drives, std::string(),
                          QStyle::SP_ComputerIcon);
        else {
            const std::string Path = ItemListPath(Root);
            const QString Name = QDir(QString::fromStdString(Path)).dirName();
            Top = NewItem(nullptr, Name.isEmpty() ? QString::fromStdString(Path) : Name, Root->Kind,
                          Path);
        }
        Top->setExpanded(true);  // fills it
    }

    void Fill(QTreeWidgetItem* Item) {
        if (Item->data(0, FilledRole).toBool()) return;
        Item->setData(0, FilledRole, true);
        const auto Kind = static_cast<ItemKind>(Item->data(0, KindRole).toUInt());
        if (Kind == ItemKind::Drives) {
            for (const std::string& Point : MountedFileSystems())
                NewItem(Item, QString::fromStdString(Point), ItemKind::Folder, Point,
                        QStyle::SP_DriveHDIcon);
        } else {
            if (Kind == ItemKind::Desktop)
                NewItem(Item, QStringLiteral("Arbeitsplatz"), ItemKind::Drives, std::string(),
                        QStyle::SP_ComputerIcon);
            const QString Path = Item->data(0, PathRole).toString();
            if (!Path.isEmpty()) {
                const QStringList Names = QDir(Path).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                               QDir::Name | QDir::IgnoreCase);
                for (const QString& Name : Names) {
                    const QString Child = Path.endsWith(QLatin1Char('/'))
                                              ? Path + Name
                                              : Path + QLatin1Char('/') + Name;
                    NewItem(Item, Name, ItemKind::Folder, Child.toStdString());
                }
            }
        }
        if (Item->childCount() == 0)
            Item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    }

    void SelectionChanged(QTreeWidgetItem* Item) {
        if (Item == nullptr) {
            OkButton->setEnabled(!OnlyFileSystem);
            return;
        }
        String Ansi;
        const bool HasPath = AnsiPathOf(Item->data(0, PathRole).toString().toStdString(), Ansi);
        OkButton->setEnabled(HasPath || !OnlyFileSystem);
        if (Callback == nullptr) return;
        // The list belongs to the browser: the callback only borrows it.
        LPITEMIDLIST List = ItemListOf(Item);
        if (List == nullptr) return;
        Callback(&Handle, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(List), Data);
        CoTaskMemFree(List);
    }

    bool OnlyFileSystem;
    BFFCALLBACK Callback;
    LPARAM Data;
};

}  // namespace ShellImpl
