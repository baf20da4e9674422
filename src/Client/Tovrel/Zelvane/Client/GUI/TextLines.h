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

// The largest type size (scale 1 down to `min_scale`, in steps of 1/20)
// at which `text` fits a text area of `width` characters and `max_lines`
// lines at scale 1: the area is as wide and as tall whatever the scale, so
// it holds width / scale characters and max_lines / scale lines.
struct FittedText {
  float scale;
  unsigned width;      // characters per line at that scale
  unsigned max_lines;  // lines that fit at that scale
};
FittedText FitTextLines(const std::string& text, unsigned width, unsigned max_lines, float min_scale);

// `text` without its last UTF-8 code point (a stray continuation byte counts
// as one); empty stays empty.
std::string WithoutLastCodePoint(std::string text);

}  // namespace Tovrel::Zelvane::Client::GUI
