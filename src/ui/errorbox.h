#pragma once

#include <functional>

#include <QString>

#include "programtitle.h"

// Shows the standard error box: modal, stop icon, one OK button, the program's title as caption.
void showErrorBox(const QString &message);

// Tests replace the box with a function that receives its caption and text.
using ErrorBoxHook = std::function<void(const QString &caption, const QString &text)>;
void setErrorBoxHook(ErrorBoxHook hook);
