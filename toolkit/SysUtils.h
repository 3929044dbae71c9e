#pragma once
// Text to number conversions that report a bad text to the user. Portable, no Windows.
#include <string>

// The text as a decimal integer: optional leading blanks, an optional sign, then decimal digits up to
// the end, within the 32-bit range. Anything else (an empty text, letters, a blank after the digits,
// a number too large) throws Exception with the message "'<text>' is not a valid integer value".
int StrToInt(const std::string &text);
