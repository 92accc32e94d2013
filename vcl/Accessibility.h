// What screen readers meet: a window with the frame role, pictures as graphics named
// after what they show, and, after each event that shows components, one spoken line
// saying what appeared.
#pragma once

// Installs the accessibility of the window and its pictures; once, after the application
// object exists.
void InstallAccessibility();
