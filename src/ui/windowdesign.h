#pragma once

#include "fontstandins.h"

#include <QtGlobal>

class QMainWindow;
class QPixmap;
class QString;

// The look of the main window as designed at 96 dots per inch: fonts at their pixel
// heights, text colours, pictures (the speed buttons' glyphs come with their commands,
// markcontrols.h), the tool bar's pictures, the window's icon
// and its bounds when it is not maximised. It also names each tooth button for screen
// readers. Nothing here changes what a control does.
void applyWindowDesign(QMainWindow *window);

// The main window's own font ("System", 13 px), which every control without a font of its
// own takes. It is set before the controls are made: the menu bar and the edit fields measure
// their text as soon as they are made and again at every font change.
void applyWindowFont(QMainWindow *window);

// Loads the program's pictures into the resource system; safe to call more than once.
void loadPictures();

// The resource file of a picture for a screen of the given device pixel ratio: the one
// drawn at twice the pixels (`name@2x.ext`) above 100 %, the design's own otherwise.
QString pictureFile(const char *file, qreal devicePixelRatio);

// A picture of the program for the application's screens, with its device pixel ratio
// set, so that it takes the same room on every screen.
QPixmap designPicture(const char *file);

// The accessible name of the tooth button with the given ToothIndex: its jaw, side and
// position, in the program's language.
QString toothAccessibleName(int tooth);
