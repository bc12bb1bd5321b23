/*
 * Builds the about box in code and handles its few actions. OK closes the box. The name label
 * turns red under the mouse and back to navy once the pointer moves over the bare form. Clicking
 * the name hands a mail link to the system shell.
 */
#include "Unit2.h"

#include "WinApi.h"

TForm2* Form2 = nullptr;

// Used only to build the mail link in Label5Click.
const char* const ContactAddress = "scrynex@example.org";

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
    Name = "Form2";
    Caption = "About";
    BorderStyle = bsDialog;
    BorderIcons = 0;
    ClientWidth = 241;
    ClientHeight = 173;
    Color = clBtnFace;
    Font->Charset = ANSI_CHARSET;
    Font->Color = clWindowText;
    Font->Height = -11;
    Font->Name = "Arial";
    Font->Style = 0;
    // The box opens centred over the main window each time ber1Click shows it.
    Position = poMainFormCenter;
    OnMouseMove = Method(this, &TForm2::FormMouseMove);

    Label1 = new TLabel(this);
    Label1->Parent = this;
    Label1->SetBounds(8, 8, 198, 32);
    Label1->Font->Height = -27;
    Label1->Font->Style = fsBold;
    Label1->Caption = "Scrynex";

    Label2 = new TLabel(this);
    Label2->Parent = this;
    Label2->SetBounds(8, 48, 48, 16);
    Label2->Font->Height = -13;
    Label2->Caption = "Version:";

    Label3 = new TLabel(this);
    Label3->Parent = this;
    Label3->SetBounds(64, 48, 40, 16);
    Label3->Font->Height = -13;
    Label3->Font->Style = fsBold;
    Label3->Font->Color = clNavy;
    Label3->Caption = "Beta 1";

    Label4 = new TLabel(this);
    Label4->Parent = this;
    Label4->SetBounds(8, 72, 87, 14);
    // The notice fills its place up to the name, which follows it after a
    // blank's width.
    Label4->Caption = "\xA9 2026 shaped by";

    Label5 = new TLabel(this);
    Label5->Parent = this;
    Label5->SetBounds(100, 72, 97, 14);
    Label5->Cursor = crHandPoint;
    Label5->Font->Color = clNavy;
    Label5->Caption = "the Scrynex team";
    Label5->OnClick = Method(this, &TForm2::Label5Click);
    Label5->OnMouseMove = Method(this, &TForm2::Label5MouseMove);

    Bevel1 = new TBevel(this);
    Bevel1->Parent = this;
    Bevel1->SetBounds(8, 96, 225, 2);
    Bevel1->Shape = bsTopLine;

    Label6 = new TLabel(this);
    Label6->Parent = this;
    Label6->SetBounds(8, 104, 68, 14);
    Label6->Caption = "Special thx to:";

    Label7 = new TLabel(this);
    Label7->Parent = this;
    Label7->SetBounds(8, 120, 182, 14);
    Label7->Caption = "everyone who tested the betas";

    Bevel2 = new TBevel(this);
    Bevel2->Parent = this;
    Bevel2->SetBounds(8, 136, 225, 2);
    Bevel2->Shape = bsTopLine;

    SpeedButton1 = new TSpeedButton(this);
    SpeedButton1->Parent = this;
    SpeedButton1->SetBounds(88, 144, 65, 25);
    SpeedButton1->Caption = "OK";
    SpeedButton1->OnClick = Method(this, &TForm2::SpeedButton1Click);
}

void TForm2::SpeedButton1Click(TObject*) { Form2->Close(); }

// The label turns red while the pointer moves over it. The form gets no moves from over the label,
// so only leaving the label for the bare form resets it.
void TForm2::Label5MouseMove(TObject*, TShiftState, int, int) { Label5->Font->Color = clRed; }

// Moving over the bare form puts the label back to its constructor colour.
void TForm2::FormMouseMove(TObject*, TShiftState, int, int) { Label5->Font->Color = clNavy; }

void TForm2::Label5Click(TObject*) {
    // The desktop opens an address only with its scheme.
    const String Address = String("mailto:") + ContactAddress;
    // ShellExecuteA passes the mailto link to whatever program the system has registered for that
    // scheme.
    ShellExecuteA(GetDesktopWindow(), nullptr, Address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
