#pragma once
// The resource id of the program's icon. The program's resource file gives the icon this id
// (the lowest, so that Explorer shows it for the .exe), and the window loads it by it. Plain
// preprocessor text, since the resource compiler reads this file too.
#define IDI_PROGRAM_ICON 1
