// The folder chooser: lets the user pick a destination folder in the
// shell's folder browser, rooted at the drives folder.
#pragma once

#include "Classes.h"

class TFolderDialog : public TComponent {
public:
    explicit TFolderDialog(TComponent* AOwner);
    ~TFolderDialog() override;

    // Shows the browser and waits for it to close; the other windows stay
    // usable meanwhile. True when the user confirmed a folder.
    // Sets Directory: the chosen folder's path, or empty on cancel.
    bool Execute();

    String Directory;
};
