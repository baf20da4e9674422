#pragma once

#include <string>
#include <string_view>

namespace Tovrel::Console::Internal {

// The text to put between the double quotes of a configuration line so that
// the shell's word splitting gives back exactly `text`: a backslash, a double
// quote and control bytes become escapes (\\, \", \b \f \n \r \t \v, \xHH);
// a NUL byte, which no value read from text can hold, is dropped; everything
// else, bytes from 0x80 included, is copied.
std::string QuoteConfigText(std::string_view text);

}  // namespace Tovrel::Console::Internal
