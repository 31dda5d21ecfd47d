cmake_minimum_required(VERSION 3.25)
# Turns one manual page from Markdown into a whole HTML page:
#   cmake -DCMARK=<cmark-gfm> -DINPUT=<page.md> -DOUTPUT=<page.html> -DLANG=<en|zh-Hant|zh-Hans>
#         -DCONTENTS=<heading of the contents list> -P to_html.cmake
# cmark-gfm makes the body (with its table extension); the sections get numbered anchors and a contents list after the
# title, and the page gets its language, character set and a small style sheet.
foreach(var CMARK INPUT OUTPUT LANG CONTENTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "to_html.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${CMARK} --to html --extension table ${INPUT}
                OUTPUT_VARIABLE body RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${INPUT}: ${errors}")
endif()

string(REGEX MATCH "<h1>([^<]*)</h1>" title_tag "${body}")
set(title "${CMAKE_MATCH_1}")

set(contents "")
set(number 0)
while(TRUE)
  string(FIND "${body}" "<h2>" at)
  if(at EQUAL -1)
    break()
  endif()
  math(EXPR number "${number} + 1")
  string(SUBSTRING "${body}" 0 ${at} before)
  math(EXPR rest_at "${at} + 4")
  string(SUBSTRING "${body}" ${rest_at} -1 rest)
  string(FIND "${rest}" "</h2>" end)
  string(SUBSTRING "${rest}" 0 ${end} heading)
  string(APPEND contents "<li><a href=\"#s${number}\">${heading}</a></li>\n")
  set(body "${before}<h2 id=\"s${number}\">${rest}")
endwhile()

if(number GREATER 0)
  set(toc "<nav>\n<h2>${CONTENTS}</h2>\n<ol>\n${contents}</ol>\n</nav>\n")
  string(REPLACE "${title_tag}" "${title_tag}\n${toc}" body "${body}")
endif()

file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"${LANG}\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
body { max-width: 46em; margin: 2em auto; padding: 0 1em; line-height: 1.6;
       font-family: sans-serif; color: #222; }
h1, h2 { line-height: 1.3; }
h2 { border-bottom: 1px solid #ccc; margin-top: 2em; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }
code { background: #f2f2f2; padding: 0 0.2em; }
nav ol { columns: 2; }
</style>
</head>
<body>
${body}</body>
</html>
")
