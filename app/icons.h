#pragma once
// Toolbar and menu images, drawn in code at 16 x 16.
#include <QIcon>

QIcon CommandIcon(int id);
// The program's own icon (the window and the desktop entry use the same drawing).
QIcon ProgramIcon();
