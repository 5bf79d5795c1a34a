#pragma once

#include <functional>

#include <QString>

#include "programtitle.h"

// The error box's text for a failure's message: a full stop is added when the message
// is not empty and its last character's code is greater than that of ".".
QString errorBoxText(const QString &message);

// Shows the standard error box: modal, stop icon, one OK button, the program's title as caption.
void showErrorBox(const QString &message);

// Tests replace the box with a function that receives its caption and text.
using ErrorBoxHook = std::function<void(const QString &caption, const QString &text)>;
void setErrorBoxHook(ErrorBoxHook hook);
