// The folder browser's window. Layer-internal: the shell calls
// (ShellBrowser.cpp) and the test access (ShellTest.cpp) use it.
#pragma once

#include <QDialog>

#include <string>

#include "ShellShared.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ShellImpl {

class BrowserDialog;

}  // namespace ShellImpl

struct HWND__ {
    QWidget* Widget;
    ShellImpl::BrowserDialog* Browser;
};

namespace ShellImpl {

class BrowserDialog : public QDialog {
public:
    explicit BrowserDialog(const BROWSEINFOA& Info);

    // Tells the caller the browser exists, then selects the top item, as the
    // shell's own browser does before it is shown.
    void Start();

    LPITEMIDLIST ItemListOf(const QTreeWidgetItem* Item) const;
    QTreeWidgetItem* FindPath(const std::string& Path);
    void Select(QTreeWidgetItem* Item);
    void SetStatusText(const char* Text);

    HWND__ Handle;
    String Title;
    String Status;
    QLabel* TitleLabel;
    QLabel* StatusLabel;
    QTreeWidget* Tree;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    QMargins FrameMargins() const;
    void FillTop(LPCITEMIDLIST Root);
    void Fill(QTreeWidgetItem* Item);
    void SelectionChanged(QTreeWidgetItem* Item);

    bool OnlyFileSystem;
    BFFCALLBACK Callback;
    LPARAM Data;
};

}  // namespace ShellImpl
