#pragma once

#include "runtime/app/AppDescription.h"

// This app as the runtime needs to know it: its title, data folder, stage width and fonts.
const rt::AppDescription& appDescription();
