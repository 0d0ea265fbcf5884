// The site's one style sheet: black page, monospace text in the PC
// colours, blinking by a CSS animation. On a desktop a room reads like the
// door's 80 columns; on a narrow screen the lines wrap at their blanks and
// the title and author centre on the width there is.
#pragma once

#include <string_view>

namespace vak {

inline constexpr std::string_view kStyleSheetName = "style.css";

// The colours are the PC's text-mode palette (the brown of colour 6
// included), but for those too dark to read on black (4.5:1 at least):
// each is lifted to the nearest colour of its hue that reads. Dark and
// light blue (1 and 9) both become #5e5eff, black text (0) and dark grey
// (8) both the grey #757575.
inline constexpr std::string_view kStyleSheet = R"(html { background: #000; }
body {
  background: #000;
  color: #aaa;
  margin: 1em;
  font: 16px/1.25 "DejaVu Sans Mono", "Liberation Mono", monospace;
}
.screen h1, .screen p, .screen pre, ol.options li {
  font: inherit;
  margin: 0;
  padding: 0;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
ol.options { list-style: none; margin: 0; padding: 0; }
@media (max-width: 52em) {
  .screen .pad, .screen .wrap { display: none; }
  .screen .title { display: block; text-align: center; }
  .screen .byline { text-align: center; }
}
.c0 { color: #757575; } .c1 { color: #5e5eff; } .c2 { color: #00aa00; } .c3 { color: #00aaaa; }
.c4 { color: #eb0000; } .c5 { color: #ce00ce; } .c6 { color: #b75b00; } .c7 { color: #aaaaaa; }
.c8 { color: #757575; } .c9 { color: #5e5eff; } .c10 { color: #55ff55; } .c11 { color: #55ffff; }
.c12 { color: #ff5555; } .c13 { color: #ff55ff; } .c14 { color: #ffff55; } .c15 { color: #ffffff; }
.blink { animation: blink 1s step-end infinite; }
@keyframes blink { 50% { visibility: hidden; } }
@media (prefers-reduced-motion: reduce) { .blink { animation: none; } }
a { color: #55ffff; }
a.option { color: inherit; text-decoration: underline; }
a:hover, a:focus { outline: 2px solid #fff; }
.option.missing, .option.broken { text-decoration: line-through; }
.note { color: #8a8a8a; font-style: italic; }
h1, h2 { font-size: 1.25em; font-weight: bold; color: #fff; overflow-wrap: anywhere; }
h2 { font-size: 1.1em; }
nav.site { margin-top: 1.5em; }
nav.site a { margin-right: 1.5em; }
ul.rooms { list-style: none; padding: 0; overflow-wrap: anywhere; }
ul.rooms li { margin: 0.25em 0; }
.number { color: #aaa; }
.map {
  overflow: auto;
  max-width: 100%;
  max-height: 85vh;
  border: 1px solid #555;
}
.map svg { display: block; background: #fff; }
)";

}  // namespace vak
