// The site's one style sheet: black page, monospace text in the 16 PC
// colours, blinking by a CSS animation.
#pragma once

#include <string_view>

namespace vak {

inline constexpr std::string_view kStyleSheetName = "style.css";

// The colours are the PC's text-mode palette (the brown of colour 6 included).
inline constexpr std::string_view kStyleSheet = R"(body {
  background: #000;
  color: #aaa;
  margin: 1em;
  font-family: "DejaVu Sans Mono", "Liberation Mono", monospace;
}
pre.screen {
  font: 16px/1.25 "DejaVu Sans Mono", "Liberation Mono", monospace;
  white-space: pre;
  margin: 0;
}
.c0 { color: #000000; } .c1 { color: #0000aa; } .c2 { color: #00aa00; } .c3 { color: #00aaaa; }
.c4 { color: #aa0000; } .c5 { color: #aa00aa; } .c6 { color: #aa5500; } .c7 { color: #aaaaaa; }
.c8 { color: #555555; } .c9 { color: #5555ff; } .c10 { color: #55ff55; } .c11 { color: #55ffff; }
.c12 { color: #ff5555; } .c13 { color: #ff55ff; } .c14 { color: #ffff55; } .c15 { color: #ffffff; }
.blink { animation: blink 1s step-end infinite; }
@keyframes blink { 50% { visibility: hidden; } }
@media (prefers-reduced-motion: reduce) { .blink { animation: none; } }
a.option { color: inherit; text-decoration: underline; }
a.option:hover, a.option:focus { background: #0000aa; }
.option.missing, .option.broken { text-decoration: line-through; }
.note { color: #777; font-style: italic; }
p.site, .index { color: #aaa; font-size: 16px; }
.index a, p.site a { color: #55ffff; }
.map svg { background: #fff; max-width: 100%; height: auto; }
)";

}  // namespace vak
