/*
 * Exports the XPM picture; the header's extern gives this const pointer external linkage.
 */
#include "MainIcon.h"

#include "morvelin-32.xpm"

const char *const *const MainIcon = morvelin_32_xpm;
