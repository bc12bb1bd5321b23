/*
 * Builds the main window in code and runs every command on it: opening an umod archive lists its
 * file names, and the extract commands write files into the folder named in the destination field.
 * OpenArchive is the single way in for the menu, the toolbar button, dropped files and the command
 * line. It leaves OpenDialog1->FileName naming the archive, and both extract commands reload the
 * archive from that name, so they work only after an archive has been opened. On close, the
 * destination, window position and language are saved to a settings file beside the program, and
 * FormCreate restores them.
 */
#include "Unit1.h"

#include <cstdint>
#include <memory>

#include "IniFiles.h"
#include "ShellApi.h"
#include "Unit2.h"
#include "ut_umods.h"

#include "res/destfolder.xpm"
#include "res/img0_page.xpm"
#include "res/img1_open.xpm"
#include "res/img2_disk.xpm"
#include "res/img3_extract.xpm"
#include "res/img4_extractall.xpm"
#include "res/img5_help.xpm"
#include "res/rowicon.xpm"
#include "res/scrynex32.xpm"

TForm1* Form1 = nullptr;

namespace {

// FormCreate copies one of these two into ErrorText, choosing by which language item is checked
// once the settings have been applied.
const char* const ErrorTextEnglish =
    "Files can\xB4t be extracted.\r\n"
    "Please choose first a destination folder.";
const char* const ErrorTextGerman =
    "Dateien konnten nicht extrahiert werden.\r\n"
    "Bitte legen Sie zuerst ein Zielverzeichnis fest.";

// Extract selection finds the archive no longer holding the selected row's
// file at that place; in the language of the error text above.
const char* const ChangedTextEnglish =
    "File can\xB4t be extracted.\r\n"
    "The archive has changed, please open it again.";
const char* const ChangedTextGerman =
    "Datei konnte nicht extrahiert werden.\r\n"
    "Das Archiv wurde ver\xE4ndert, bitte \xF6"
    "ffnen Sie es erneut.";

// The bitmap of the row drawn last; the text of every row is placed by its
// size.
TBitmap* RowBitmap = nullptr;

// The item is owned by Owner, so it is freed with the form, and it is appended under Parent in
// call order. A caption of "-" makes the separators N1 and N2.
TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const String& Caption) {
    auto* Item = new TMenuItem(Owner);
    Item->Caption = Caption;
    Parent->Add(Item);
    return Item;
}

}  // namespace

String SettingsFileName() { return ExtractFilePath(ProgramFileName()) + "scrynex.ini"; }

namespace {

// Whether a window of Width x Height at (X, Y) shows at least in part on the
// screens (the rectangle that holds them all).
bool OnTheScreens(int X, int Y, int Width, int Height) {
    // The virtual screen can start at negative coordinates. With a 1920-wide monitor left of the
    // primary one, Left is -1920 and Right is 1920, so a 640-wide window saved at X=-700 still
    // overlaps, because -700+640=-60 is greater than -1920.
    const int Left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int Top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int Right = Left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int Bottom = Top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // In 64 bits: a saved position may lie near the ends of the int range.
    return std::int64_t{X} + Width > Left && X < Right && std::int64_t{Y} + Height > Top &&
           Y < Bottom;
}

}  // namespace

// ---------------------------------------------------------- form description

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    Name = "Form1";
    // With a single border and no maximise icon, the user cannot resize the window away from the
    // fixed client size below.
    BorderStyle = bsSingle;
    BorderIcons = biSystemMenu | biMinimize;
    ClientWidth = 632;
    ClientHeight = 433;
    Color = clBtnFace;
    Font->Charset = ANSI_CHARSET;
    Font->Color = clWindowText;
    Font->Height = -11;
    Font->Name = "Arial";
    Font->Style = 0;
    Icon->LoadFromXpm(scrynex32_xpm);
    // OnCreate runs FormCreate after the constructor has built every control, which is why the
    // settings are applied there and not here.
    OnCreate = Method(this, &TForm1::FormCreate);
    OnClose = Method(this, &TForm1::FormClose);
    OnDropFiles = Method(this, &TForm1::FormDropFiles);

    // The order of these Add calls fixes the ImageIndex values used below: 1 is open, 3 is extract
    // selection and 4 is extract all.
    ImageList1 = new TImageList(this);
    ImageList1->Add(img0_page_xpm);
    ImageList1->Add(img1_open_xpm);
    ImageList1->Add(img2_disk_xpm);
    ImageList1->Add(img3_extract_xpm);
    ImageList1->Add(img4_extractall_xpm);
    ImageList1->Add(img5_help_xpm);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->Images = ImageList1;
    MainMenu1->AutoMerge = true;
    // Items are added under their parents in display order. Datei1, Aktion1 and Hilfe1 also hang
    // on the text buttons of ToolBar1.
    Datei1 = NewItem(this, MainMenu1->Items, "&Datei");
    ffnen1 = NewItem(this, Datei1, "\xD6&ffnen...");
    ffnen1->ImageIndex = 1;
    ffnen1->OnClick = Method(this, &TForm1::ffnen1Click);
    N2 = NewItem(this, Datei1, "-");
    Beenden1 = NewItem(this, Datei1, "&Beenden");
    Beenden1->OnClick = Method(this, &TForm1::Beenden1Click);
    Aktion1 = NewItem(this, MainMenu1->Items, "A&ktion");
    Extract1 = NewItem(this, Aktion1, "&Auswahl extrahieren");
    Extract1->ImageIndex = 3;
    // Both extract items start disabled. OpenArchive enables ExtractAll1, and ListBox1Click
    // enables Extract1 once a row is selected.
    Extract1->Enabled = false;
    Extract1->OnClick = Method(this, &TForm1::Extract1Click);
    ExtractAll1 = NewItem(this, Aktion1, "&Alles extrahieren");
    ExtractAll1->ImageIndex = 4;
    ExtractAll1->Enabled = false;
    ExtractAll1->OnClick = Method(this, &TForm1::ExtractAll1Click);
    Hilfe1 = NewItem(this, MainMenu1->Items, "&Hilfe");
    Sprache1 = NewItem(this, Hilfe1, "S&prache...");
    Deutsch1 = NewItem(this, Sprache1, "&Deutsch");
    // Deutsch1 and English1 are radio items, so checking one unchecks the other, and FormClose
    // relies on that to save a single language. German holds until the settings say otherwise.
    Deutsch1->RadioItem = true;
    Deutsch1->Checked = true;
    Deutsch1->OnClick = Method(this, &TForm1::Deutsch1Click);
    English1 = NewItem(this, Sprache1, "&English");
    English1->RadioItem = true;
    English1->OnClick = Method(this, &TForm1::English1Click);
    N1 = NewItem(this, Hilfe1, "-");
    ber1 = NewItem(this, Hilfe1, "\xDC&ber...");
    ber1->OnClick = Method(this, &TForm1::ber1Click);

    // Image1's bitmap is the object OpenArchive attaches to every list row, and ListBox1DrawItem
    // draws it.
    Image1 = new TImage(this);
    Image1->Parent = this;
    Image1->SetBounds(32, 80, 16, 16);
    Image1->AutoSize = true;
    Image1->Picture->Bitmap->LoadFromXpm(rowicon_xpm);

    ControlBar1 = new TControlBar(this);
    ControlBar1->Parent = this;
    ControlBar1->Height = 26;
    ControlBar1->Align = alTop;

    ToolBar1 = new TToolBar(this);
    ToolBar1->Parent = ControlBar1;
    ToolBar1->SetBounds(11, 2, 182, 22);
    ToolBar1->ButtonWidth = 44;
    ToolBar1->Flat = true;
    ToolBar1->ShowCaptions = true;

    ToolButton1 = new TToolButton(this);
    ToolButton1->Parent = ToolBar1;
    ToolButton1->Caption = "&Datei";
    ToolButton1->Grouped = true;
    // Each text button opens its menu item's submenu from the upper toolbar.
    ToolButton1->MenuItem = Datei1;

    ToolButton2 = new TToolButton(this);
    ToolButton2->Parent = ToolBar1;
    ToolButton2->Caption = "A&ktion";
    ToolButton2->Grouped = true;
    ToolButton2->MenuItem = Aktion1;

    ToolButton6 = new TToolButton(this);
    ToolButton6->Parent = ToolBar1;
    ToolButton6->Caption = "&Hilfe";
    ToolButton6->Grouped = true;
    ToolButton6->MenuItem = Hilfe1;

    StatusBar1 = new TStatusBar(this);
    StatusBar1->Parent = this;
    StatusBar1->Height = 19;
    StatusBar1->Align = alBottom;
    StatusBar1->Font->Name = "Arial";
    StatusBar1->Font->Size = 8;
    StatusBar1->Font->Style = fsBold;
    StatusBar1->SimplePanel = true;
    StatusBar1->SimpleText = "Scrynex - Umod Archive Browser";

    ControlBar2 = new TControlBar(this);
    ControlBar2->Parent = this;
    ControlBar2->Height = 26;
    ControlBar2->Align = alTop;

    ToolBar2 = new TToolBar(this);
    ToolBar2->Parent = ControlBar2;
    ToolBar2->SetBounds(11, 2, 78, 22);
    ToolBar2->Flat = true;
    ToolBar2->Images = ImageList1;

    ToolButton4 = new TToolButton(this);
    ToolButton4->Parent = ToolBar2;
    ToolButton4->ImageIndex = 1;
    ToolButton4->Hint =
        "Vorhandenen Umod \xF6"
        "ffnen";
    ToolButton4->ShowHint = true;
    ToolButton4->OnClick = Method(this, &TForm1::ffnen1Click);

    ToolButton7 = new TToolButton(this);
    ToolButton7->Parent = ToolBar2;
    ToolButton7->Width = 8;
    ToolButton7->Style = tbsSeparator;

    ToolButton9 = new TToolButton(this);
    ToolButton9->Parent = ToolBar2;
    ToolButton9->ImageIndex = 3;
    ToolButton9->Hint = "Auswahl extrahieren";
    ToolButton9->ShowHint = true;
    // ToolButton9 and ToolButton10 run the same handlers as Extract1 and ExtractAll1 and are
    // enabled together with them.
    ToolButton9->Enabled = false;
    ToolButton9->OnClick = Method(this, &TForm1::Extract1Click);

    ToolButton10 = new TToolButton(this);
    ToolButton10->Parent = ToolBar2;
    ToolButton10->ImageIndex = 4;
    ToolButton10->Hint = "Alles extrahieren";
    ToolButton10->ShowHint = true;
    ToolButton10->Enabled = false;
    ToolButton10->OnClick = Method(this, &TForm1::ExtractAll1Click);

    // Panel1 is 191 wide. Panel2's caption serves as the label, Edit1 starts at x=36 just past it,
    // and SpeedButton1 fills the last 23 pixels, since 168+23=191.
    Panel1 = new TPanel(this);
    Panel1->Parent = ControlBar2;
    Panel1->SetBounds(102, 2, 191, 22);
    Panel1->BevelOuter = bvNone;

    Panel2 = new TPanel(this);
    Panel2->Parent = Panel1;
    Panel2->Width = 161;
    Panel2->Align = alLeft;
    Panel2->Alignment = taLeftJustify;
    Panel2->BevelOuter = bvNone;
    Panel2->Caption = " Ziel:";
    Panel2->Font->Name = "Arial";
    Panel2->Font->Size = 8;
    Panel2->Font->Style = fsBold;
    Panel2->Font->Color = clNavy;

    // Both extract commands read their destination from Edit1. It is filled from the settings,
    // from the folder dialog or by typing, and FormClose saves it.
    Edit1 = new TEdit(this);
    Edit1->Parent = Panel2;
    Edit1->SetBounds(36, 0, 121, 22);
    Edit1->Font->Name = "Arial";
    Edit1->Font->Size = 8;
    Edit1->Font->Style = 0;
    Edit1->Font->Color = clBlack;

    Bevel1 = new TBevel(this);
    Bevel1->Parent = Panel1;
    Bevel1->Width = 2;
    Bevel1->Align = alLeft;
    Bevel1->Shape = bsLeftLine;

    SpeedButton1 = new TSpeedButton(this);
    SpeedButton1->Parent = Panel1;
    SpeedButton1->SetBounds(168, 0, 23, 22);
    SpeedButton1->Flat = true;
    SpeedButton1->Glyph->LoadFromXpm(destfolder_xpm);
    SpeedButton1->Hint = "Zielordner festlegen";
    SpeedButton1->ShowHint = true;
    SpeedButton1->OnClick = Method(this, &TForm1::SpeedButton1Click);

    PageControl1 = new TPageControl(this);
    PageControl1->Parent = this;
    // These bounds are only a start. FormCreate sets Align to alClient, so the list fills the
    // space between the toolbars and the status bar.
    PageControl1->SetBounds(0, 112, 289, 265);
    PageControl1->HotTrack = true;
    PageControl1->TabHeight = 15;

    TabSheet1 = new TTabSheet(this);
    TabSheet1->PageControl = PageControl1;
    TabSheet1->Caption = "Dateien";
    PageControl1->ActivePage = TabSheet1;

    Panel3 = new TPanel(this);
    Panel3->Parent = TabSheet1;
    Panel3->Align = alClient;
    Panel3->BevelOuter = bvLowered;

    ListBox1 = new TListBox(this);
    ListBox1->Parent = Panel3;
    ListBox1->Align = alClient;
    ListBox1->BorderStyleSingle = false;
    ListBox1->Color = clGray;
    // Fixed-height owner drawing hands each 20-pixel row to ListBox1DrawItem. The list stays
    // disabled until OpenArchive enables it.
    ListBox1->Style = lbOwnerDrawFixed;
    ListBox1->ItemHeight = 20;
    ListBox1->Enabled = false;
    ListBox1->OnClick = Method(this, &TForm1::ListBox1Click);
    ListBox1->OnDrawItem = Method(this, &TForm1::ListBox1DrawItem);

    // FileName in this dialog is the only record of which archive is open.
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->DefaultExt = "umod";
    OpenDialog1->Filter = "Umod archive (*.umod)|*.umod";
    OpenDialog1->Options = ofHideReadOnly | ofEnableSizing;

    FolderDialog1 = new TFolderDialog(this);
}

// The remembered row bitmap belongs to Image1, which goes with the window.
TForm1::~TForm1() { RowBitmap = nullptr; }

// ------------------------------------------------------------------ commands

void TForm1::ffnen1Click(TObject*) {
    // Cancelling leaves the list and the current archive as they were.
    if (!OpenDialog1->Execute()) return;
    OpenArchive(OpenDialog1->FileName);
}

void TForm1::OpenArchive(const String& FileName) {
    // Storing the name first lets the dialog and both extract commands use this file, even when it
    // came from a drop or the command line.
    OpenDialog1->FileName = FileName;
    ListBox1->Items->Clear();
    // The archive is read only to list its names and is freed on return. The extract commands load
    // it again from the file.
    auto UMOD = std::make_unique<TUMOD>();
    UMOD->LoadFromFile(OpenDialog1->FileName);
    Caption = "Scrynex - [" + ExtractFileName(OpenDialog1->FileName) + "]";
    // Rows follow archive order, so row i is entry i, which Extract1Click checks. Every row
    // carries the same bitmap object.
    for (std::int32_t i = 0; i < UMOD->GetCount(); ++i)
        ListBox1->Items->AddObject(UMOD->GetFileName(i), Image1->Picture->Bitmap);
    ListBox1->Enabled = true;
    ExtractAll1->Enabled = true;
    ToolButton10->Enabled = true;
}

void TForm1::FormDropFiles(TObject*, const std::vector<String>& Files) {
    // When several files are dropped, only the first is opened.
    OpenArchive(Files.front());
}

void TForm1::ListBox1Click(TObject*) {
    // Extract selection is enabled when any row is selected. Nothing in this file disables it
    // again.
    if (ListBox1->ItemIndex == -1) return;
    for (int i = 0; i < ListBox1->Items->Count(); ++i)
        if (ListBox1->Selected(i)) {
            Extract1->Enabled = true;
            ToolButton9->Enabled = true;
        }
}

void TForm1::Extract1Click(TObject*) {
    const String Dest = Edit1->Text;
    // An empty field stops the command before the archive is read.
    if (Dest.empty()) {
        Application->MessageBox(ErrorText, "Fehler", MB_OK | MB_ICONERROR);
        return;
    }
    auto UMOD = std::make_unique<TUMOD>();
    // Reading afresh from the file means changes on disk since the list was built are caught by
    // the check below.
    UMOD->LoadFromFile(OpenDialog1->FileName);
    if (ListBox1->ItemIndex != -1)
        for (int i = 0; i < ListBox1->Items->Count(); ++i)
            if (ListBox1->Selected(i)) {
                // The row must still name entry i of the archive as it is now,
                // or the target would be made from a name it no longer holds.
                const String Name = ListBox1->Items->Strings(i);
                // For example, if the file now holds 3 entries and row 4 is selected, the count
                // test fails, and a renamed entry at the same place fails the name test. Entries
                // extracted before the mismatch stay written.
                if (i >= UMOD->GetCount() || UMOD->GetFileName(i) != Name) {
                    const bool English = ErrorText == ErrorTextEnglish;
                    Application->MessageBox(English ? ChangedTextEnglish : ChangedTextGerman,
                                            "Fehler", MB_OK | MB_ICONERROR);
                    return;
                }
                // The target is the destination, a backslash and the listed name. For example,
                // C:\Out and readme.txt give C:\Out\readme.txt.
                UMOD->ExtractFile(i, Dest + "\\" + Name);
            }
}

void TForm1::ExtractAll1Click(TObject*) {
    const String Dest = Edit1->Text;
    if (Dest.empty()) {
        Application->MessageBox(ErrorText, "Fehler", MB_OK | MB_ICONERROR);
        return;
    }
    auto UMOD = std::make_unique<TUMOD>();
    UMOD->LoadFromFile(OpenDialog1->FileName);
    // There is no row check here, because every entry is written and the list plays no part. How
    // names map to paths under Dest is left to ExtractAll.
    UMOD->ExtractAll(Dest);
}

void TForm1::SpeedButton1Click(TObject*) {
    // Cancel leaves the field unchanged. Directory is copied only when Execute returns true.
    if (FolderDialog1->Execute()) Edit1->Text = FolderDialog1->Directory;
}

// Close runs FormClose, which saves the settings.
void TForm1::Beenden1Click(TObject*) { Close(); }

// The about box is modal, so the main window takes no input until it closes.
void TForm1::ber1Click(TObject*) { Form2->ShowModal(); }

// --------------------------------------------------------------- languages

void TForm1::Deutsch1Click(TObject*) {
    Deutsch1->Checked = true;
    german();
}

void TForm1::English1Click(TObject*) {
    English1->Checked = true;
    english();
}

// english and german set the same seventeen captions, hints and titles. A control left out of one
// would keep the other language's text after a switch.
void TForm1::english() {
    ToolButton1->Caption = "&File";
    ToolButton2->Caption = "A&ction";
    ToolButton6->Caption = "&Help";
    ToolButton4->Hint = "Open an existing Umod";
    ToolButton9->Hint = "Extract selection";
    ToolButton10->Hint = "Extract all";
    SpeedButton1->Hint = "Choose a destination folder";
    TabSheet1->Caption = " Files";
    Panel2->Caption = " Dest:";
    ffnen1->Caption = "&Open...";
    Beenden1->Caption = "E&xit";
    Extract1->Caption = "&Extract selection";
    ExtractAll1->Caption = "&Extract all";
    Hilfe1->Caption = "&Help";
    Sprache1->Caption = "&Language...";
    ber1->Caption = "&About...";
    OpenDialog1->Title = "Open an Umod...";
}

void TForm1::german() {
    ToolButton1->Caption = "&Datei";
    ToolButton2->Caption = "A&ktion";
    ToolButton6->Caption = "&Hilfe";
    ToolButton4->Hint =
        "\xD6"
        "ffnet einen vorhandenen Umod";
    ToolButton9->Hint = "Auswahl extrahieren";
    ToolButton10->Hint = "Alles extrahieren";
    SpeedButton1->Hint = "Legt den Zielordner fest";
    TabSheet1->Caption = " Dateien";
    Panel2->Caption = " Ziel:";
    ffnen1->Caption = "\xD6&ffnen...";
    Beenden1->Caption = "&Beenden";
    Extract1->Caption = "Aus&wahl extrahieren";
    ExtractAll1->Caption = "&Alles extrahieren";
    Hilfe1->Caption = "&Hilfe";
    Sprache1->Caption = "&Sprache...";
    ber1->Caption = "\xDC&ber...";
    OpenDialog1->Title =
        "Umod \xF6"
        "ffnen...";
}

// ----------------------------------------------------- creation and closing

void TForm1::FormCreate(TObject*) {
    TIniFile Ini(SettingsFileName());
    // Lang is compared twice, so a missing or unknown value keeps the constructor's German texts
    // and German check.
    if (Ini.ReadString("Main", "Lang", "") == "German") {
        Deutsch1->Checked = true;
        german();
    }
    if (Ini.ReadString("Main", "Lang", "") == "English") {
        English1->Checked = true;
        english();
    }
    // Missing keys read as 0. On a first start the window goes to the top-left corner, provided
    // the virtual screen covers the origin.
    const int X = Ini.ReadInteger("Main", "PosX", 0);
    const int Y = Ini.ReadInteger("Main", "PosY", 0);
    // A place off every screen (one saved on a screen since removed) would
    // hide the window; it then opens where the form puts it by itself.
    if (OnTheScreens(X, Y, Width, Height)) {
        Left = X;
        Top = Y;
    }
    // The saved destination comes back as typed. An empty one keeps both extract commands blocked
    // until a folder is set.
    Edit1->Text = Ini.ReadString("Main", "DestPath", "");

    PageControl1->Align = alClient;
    Caption = "Scrynex";
    ToolBar1->Width = Width;
    // This must follow the language steps above, since they set English1->Checked from the
    // settings.
    ErrorText = English1->Checked ? ErrorTextEnglish : ErrorTextGerman;

    // An archive named on the command line opens at once.
    if (ParamCount() > 0) OpenArchive(ExpandFileName(ParamStr(1)));
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    // Keys are written under the same section and names FormCreate reads. Lang is written once,
    // because only one radio item is checked.
    TIniFile Ini(SettingsFileName());
    try {
        Ini.WriteString("Main", "DestPath", Edit1->Text);
        Ini.WriteInteger("Main", "PosX", Left);
        Ini.WriteInteger("Main", "PosY", Top);
        if (English1->Checked) Ini.WriteString("Main", "Lang", "English");
        if (Deutsch1->Checked) Ini.WriteString("Main", "Lang", "German");
    } catch (const Exception& E) {
        // The window closes all the same. The remaining keys would fail on
        // the same file, so the user hears of it once, with the file's name.
        Application->ShowException(E);
    }
}

// ------------------------------------------------------------ the file list

void TForm1::ListBox1DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState) {
    // Each row is painted by hand: the background is filled, the attached bitmap is drawn with one
    // colour made transparent, then the name is drawn.
    TListBox* List = As<TListBox>(Control);
    TCanvas* Canvas = List->Canvas;
    Canvas->FillRect(Rect);
    if (TObject* Object = List->Items->Objects(Index)) {
        TBitmap* B = As<TBitmap>(Object);
        const int W = B->Width(), H = B->Height();
        RowBitmap = B;
        // The pixel in column 1 of the bottom row is the key colour. In BrushCopy, every pixel of
        // that colour shows the row's brush instead.
        const TColor Key = B->Canvas->Pixels(1, H - 1);
        // The bitmap is drawn 2 pixels in from the row's top-left corner. For example, a 16x16
        // bitmap in a row whose top is 40 covers y 42 to 58.
        Canvas->BrushCopy(TRect{Rect.Left + 2, Rect.Top + 2, Rect.Left + 2 + W, Rect.Top + 2 + H},
                          B, TRect{0, 0, W, H}, Key);
    }
    // Without any bitmap drawn yet the text is centred in the row.
    TRect T = Rect;
    // With a 16x16 bitmap, T is 20 high, matching the 20-pixel rows, so the name is centred on the
    // icon.
    if (RowBitmap) {
        T.Left = Rect.Left + RowBitmap->Width() + 4;
        T.Bottom = Rect.Top + RowBitmap->Height() + 4;
    }
    const String S = List->Items->Strings(Index);
    const int h = Canvas->TextHeight(S);
    // The text is placed at the middle of T less half its height. For example, with T from 40 to
    // 60 and text 14 high, y is (100-14)/2 = 43. The x position is fixed at 22.
    Canvas->TextOut(22, (T.Top + T.Bottom - h) / 2, S);
}
