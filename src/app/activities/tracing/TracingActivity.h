#pragma once

#include "app/view/ScreenKind.h"

// The content file's element naming the stroke file: a pack without it has no tracing.
inline constexpr const char* tracingStrokesElement = "TracingStrokes";

// This activity's row of the table of screens.
ScreenKind tracingActivity();
