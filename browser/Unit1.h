// The main window: the archive list, the destination field and every
// command of the program.
#pragma once

#include "Buttons.h"
#include "ComCtrls.h"
#include "Controls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "FolderDialog.h"
#include "Forms.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtrls.h"

class TForm1 : public TForm {
public:  // components, in the order of the form
    TImage* Image1;
    TControlBar* ControlBar1;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1;
    TToolButton* ToolButton2;
    TToolButton* ToolButton6;
    TStatusBar* StatusBar1;
    TControlBar* ControlBar2;
    TToolBar* ToolBar2;
    TToolButton* ToolButton4;
    TToolButton* ToolButton7;
    TToolButton* ToolButton9;
    TToolButton* ToolButton10;
    TPanel* Panel1;
    TPanel* Panel2;
    TEdit* Edit1;
    TBevel* Bevel1;
    TSpeedButton* SpeedButton1;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TPanel* Panel3;
    TListBox* ListBox1;
    TOpenDialog* OpenDialog1;
    TMainMenu* MainMenu1;
    TMenuItem* Datei1;
    TMenuItem* ffnen1;
    TMenuItem* N2;
    TMenuItem* Beenden1;
    TMenuItem* Aktion1;
    TMenuItem* Extract1;
    TMenuItem* ExtractAll1;
    TMenuItem* Hilfe1;
    TMenuItem* Sprache1;
    TMenuItem* Deutsch1;
    TMenuItem* English1;
    TMenuItem* N1;
    TMenuItem* ber1;
    TFolderDialog* FolderDialog1;
    TImageList* ImageList1;

    void ffnen1Click(TObject* Sender);
    void ListBox1Click(TObject* Sender);
    void Extract1Click(TObject* Sender);
    void ExtractAll1Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void Beenden1Click(TObject* Sender);
    void ber1Click(TObject* Sender);
    void Deutsch1Click(TObject* Sender);
    void English1Click(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void ListBox1DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void FormDropFiles(TObject* Sender, const std::vector<String>& Files);

    // Loads the archive FileName and lists it, as Open does with the file
    // confirmed in its dialog; the dialog starts there next time.
    void OpenArchive(const String& FileName);

    // Put one language's texts on the window's controls.
    void english();
    void german();

    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

private:
    // What both extract commands show when the destination field is empty;
    // chosen once, at creation.
    String ErrorText;
};

extern TForm1* Form1;

// The settings file beside the program.
String SettingsFileName();
