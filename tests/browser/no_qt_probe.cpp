// Must not compile as program code: see program_code_sees_no_qt.
#include "Forms.h"

#include <QWidget>
