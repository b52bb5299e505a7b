#pragma once

#include "runtime/display/Clip.h"

// The arrow beside the upcoming preview: points right at rotation 0, down at 90. Its registration
// point is its centre, so a rotation turns it in place.
class Arrow : public rt::Clip {
  public:
    Arrow();
};
