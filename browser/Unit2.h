// The About box.
#pragma once

#include "Buttons.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm2 : public TForm {
public:
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TBevel* Bevel1;
    TLabel* Label6;
    TLabel* Label7;
    TBevel* Bevel2;
    TSpeedButton* SpeedButton1;

    void SpeedButton1Click(TObject* Sender);
    // Both mouse-move handlers take the shape of VCL's mouse-move event: the state of the shift
    // keys and mouse buttons, and the pointer's X and Y within the sender.
    void Label5MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Label5Click(TObject* Sender);

    // Marked explicit, so no TComponent pointer ever turns into a form implicitly.
    explicit TForm2(TComponent* Owner);
};

// Declared extern, so every unit that includes this header refers to one shared global form
// pointer.
extern TForm2* Form2;

// The maker's contact address.
extern const char* const ContactAddress;
