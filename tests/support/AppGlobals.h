#pragma once

// The app's screens reach the content, the stage and the screen size through globals the shell
// sets; a test that sets them puts them back with this, so the next test starts clean.
void resetAppGlobals();
