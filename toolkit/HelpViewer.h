#pragma once
// A small help viewer: the list of topics beside the text of the chosen one.
#include "Types.h"

// Opens (or brings up) the viewer on the help file at the topic; shows an error box and
// returns false when the file cannot be read or holds no such topic.
bool ShowHelpTopic(const String &file, const String &topic);
