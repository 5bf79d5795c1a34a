#pragma once

class QMainWindow;
class QString;

// The look of the main window as designed at 96 dots per inch: fonts at their pixel
// heights, text colours, pictures, glyphs, the tool bar's pictures, the window's icon
// and its bounds when it is not maximised. It also names each tooth button for screen
// readers. Nothing here changes what a control does.
void applyWindowDesign(QMainWindow *window);

// The main window's own font ("System", 13 px), which every control without a font of its
// own takes. It is set before the controls are made: the menu bar and the edit fields measure
// their text as soon as they are made and again at every font change.
void applyWindowFont(QMainWindow *window);

// Registers the stand-ins for fonts that the design asks for by their Windows names,
// so that every platform picks the same faces: DejaVu Sans for "System" and
// "MS Sans Serif", Liberation Serif for "Times New Roman", Liberation Sans for "Arial".
// Where the named font is installed it is used as it is.
void registerFontStandIns();

// The family the design's fonts are made with: the Windows family where it is installed,
// else its stand-in as registered above. Other families are returned as they are.
QString designFamily(const char *family);

// Loads the program's pictures into the resource system; safe to call more than once.
void loadPictures();

// The accessible name of the tooth button with the given ToothIndex: its jaw, side and
// position, in the program's language.
QString toothAccessibleName(int tooth);
