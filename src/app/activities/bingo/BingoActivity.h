#pragma once

#include "app/view/ScreenKind.h"

// This activity's row of the table of screens.
ScreenKind bingoActivity();
