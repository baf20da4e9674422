// Line counting and trimming of the texts the panels show, by the same rules
// the sprite shader's text areas use (wrapping at a number of characters,
// line feeds and "<br>" tags). Pure functions, any thread.
#pragma once

#include <string>

namespace Tovrel::Zelvane::Client::GUI {

// How many lines a text area `width` characters wide needs for `text`.
unsigned CountTextLines(const std::string& text, unsigned width);

// The last `max_lines` lines of `text` wrapped at `width`, one per line feed
// (UTF-8, ready for a text area of the same width); all of it when it fits.
std::string NewestTextLines(const std::string& text, unsigned width, unsigned max_lines);

// `text` without its last UTF-8 code point (a stray continuation byte counts
// as one); empty stays empty.
std::string WithoutLastCodePoint(std::string text);

}  // namespace Tovrel::Zelvane::Client::GUI
