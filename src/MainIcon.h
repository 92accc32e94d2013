// The program's main icon, 32 x 32 in 16 colours.
#pragma once

extern const char *const *const MainIcon;
