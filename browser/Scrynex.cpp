// Scrynex: browses umod archives and extracts their files.

#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"

int main() {
    try {
        Application->Initialize();
        Application->Title = "Scrynex";
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (const Exception& E) {
        Application->ShowException(E);
    }
    return 0;
}
